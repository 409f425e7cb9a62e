#pragma once

#include <string>
#include <unordered_map>
#include <string_view>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace mechshift::app {

// A linked vertex + fragment shader pair. Our shaders are built into the game, so a compile or link
// failure is a programming error: it throws with the driver's log.
class GlProgram {
 public:
  GlProgram(std::string_view vertexSource, std::string_view fragmentSource);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  void use() const { glUseProgram(program_); }
  // Looked up once per name: the driver's own lookup costs more than a draw on a software renderer.
  GLint uniform(const char* name) const;
  void set(const char* name, const glm::mat4& value) const;
  void set(const char* name, const glm::mat3& value) const;
  void set(const char* name, glm::vec4 value) const;
  void set(const char* name, glm::vec3 value) const;
  void set(const char* name, int value) const;
  void set(const char* name, float value) const;

 private:
  GLuint program_ = 0;
  mutable std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace mechshift::app
