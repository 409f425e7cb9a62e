#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mechshift::save {

// mechshift-save: `show FILE` prints a save as one JSON object; `write FILE` reads such an object from
// `in` and writes the save. Returns the exit status: 0 done, 1 the file or the input is not a save, 2 the
// command line is wrong.
int runSaveTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace mechshift::save
