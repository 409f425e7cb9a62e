#pragma once

// The two expansions every run-time library wrapper (OpenAl, Curl, SndFile) makes of its X-list of
// X(prefix, name) entries, each naming the C function prefix##name: the member holding its pointer, and,
// inside the wrapper's FunctionTable filler (parameters `library`, `into` and `why`, with `bool ok` in
// scope), its binding.
#define MECHSHIFT_FUNCTION_MEMBER(prefix, name) decltype(&::prefix##name) name = nullptr;
#define MECHSHIFT_FUNCTION_BIND(prefix, name) ok = ok && library.bind(into.name, #prefix #name, why);
