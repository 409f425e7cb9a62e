/*
 * Compiles a vertex and a fragment shader, links them into one GL program and uploads uniform
 * values by name. The steps that can fail run in the constructor, so an object that exists holds a
 * linked program until its destructor deletes it. The set overloads share one location lookup, and
 * they write to whichever program GL has in use, so call use() first.
 */
#include "app/desktop/GlProgram.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

namespace mechshift::app {

namespace {

GLuint compile(GLenum kind, std::string_view source) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.data();
  // The length goes along explicitly because a string_view need not end in a zero byte.
  auto length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint logLength = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
  // At least one zeroed byte, so an empty log still reads as a valid C string.
  std::vector<char> log(static_cast<std::size_t>(std::max(logLength, 1)));
  glGetShaderInfoLog(shader, logLength, nullptr, log.data());
  glDeleteShader(shader);
  throw std::runtime_error(std::string("shader does not compile: ") + log.data());
}

}  // namespace

GlProgram::GlProgram(std::string_view vertexSource, std::string_view fragmentSource) {
  GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
  GLuint fragment = 0;
  try {
    fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    // A constructor that throws never reaches its destructor, so the finished vertex shader has to
    // be freed here.
    glDeleteShader(vertex);
    throw;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  // GL keeps attached shaders until the program goes, so from here only the program needs cleaning
  // up.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return;
  GLint logLength = 0;
  glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &logLength);
  std::vector<char> log(static_cast<std::size_t>(std::max(logLength, 1)));
  glGetProgramInfoLog(program_, logLength, nullptr, log.data());
  glDeleteProgram(program_);
  throw std::runtime_error(std::string("shaders do not link: ") + log.data());
}

GlProgram::~GlProgram() { glDeleteProgram(program_); }

void GlProgram::set(const char* name, const glm::mat4& value) const {
  glUniformMatrix4fv(uniform(name), 1, GL_FALSE, glm::value_ptr(value));
}
void GlProgram::set(const char* name, const glm::mat3& value) const {
  glUniformMatrix3fv(uniform(name), 1, GL_FALSE, glm::value_ptr(value));
}
void GlProgram::set(const char* name, glm::vec4 value) const { glUniform4fv(uniform(name), 1, glm::value_ptr(value)); }
void GlProgram::set(const char* name, glm::vec3 value) const { glUniform3fv(uniform(name), 1, glm::value_ptr(value)); }
GLint GlProgram::uniform(const char* name) const {
  auto it = uniforms_.find(name);
  // A name the program lacks gives -1, which is cached too; GL ignores uploads to that location.
  if (it == uniforms_.end()) it = uniforms_.emplace(name, glGetUniformLocation(program_, name)).first;
  return it->second;
}

void GlProgram::set(const char* name, int value) const { glUniform1i(uniform(name), value); }
void GlProgram::set(const char* name, float value) const { glUniform1f(uniform(name), value); }

}  // namespace mechshift::app
