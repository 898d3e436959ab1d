// Small file helpers of the soak: whole files read and written, and a file's state byte for byte.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace soak {

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

// What is at `path`, byte for byte: nothing, a folder, a link and what it leads to, or a file.
inline std::string fileState(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (error || !std::filesystem::exists(status)) return "absent";
  if (std::filesystem::is_directory(status)) return "folder";
  if (std::filesystem::is_symlink(status)) {
    return "link to " + std::filesystem::read_symlink(path, error).string() + ": " + readFile(path);
  }
  return "file: " + readFile(path);
}

// The file name without its folder and its last extension.
inline std::string stemOf(const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace soak
