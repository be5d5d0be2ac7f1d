// The naming of the parameter files: the recovery export of file index I (0 to 3) is
// RECOVER2N and reads scanfu2N.dat in the parameter folder, where N is the digit I + 1.
// The library builds its paths from it at compile time; the parameter tool, the tests, the
// benchmark and the fuzz target name the files and the exports with it too.
#ifndef ORVREC32_PARAM_PATH_H
#define ORVREC32_PARAM_PATH_H

#include <array>
#include <cstddef>
#include <string_view>

namespace orv::rec {

// One parameter file for each recovery export: index 0 is RECOVER21's, 3 RECOVER24's.
inline constexpr int kFileCount = 4;

inline constexpr std::string_view kExportStem = "RECOVER2";
inline constexpr std::string_view kFileStem = "scanfu2";
inline constexpr std::string_view kFileExtension = ".dat";

// Text of a fixed length, ending in a NUL: data() is a C string.
template <std::size_t Length>
using FixedText = std::array<char, Length + 1>;

namespace param_path_detail {
template <std::size_t Size>
constexpr void append(std::array<char, Size>& out, std::size_t& at, std::string_view part) {
  for (char c : part) out[at++] = c;
}
}  // namespace param_path_detail

// "RECOVER21" to "RECOVER24".
constexpr FixedText<kExportStem.size() + 1> export_name(int index) {
  FixedText<kExportStem.size() + 1> name{};
  std::size_t at = 0;
  param_path_detail::append(name, at, kExportStem);
  name[at] = static_cast<char>('1' + index);
  return name;
}

// "scanfu21.dat" to "scanfu24.dat".
inline constexpr std::size_t kFileNameLength = kFileStem.size() + 1 + kFileExtension.size();
constexpr FixedText<kFileNameLength> file_name(int index) {
  FixedText<kFileNameLength> name{};
  std::size_t at = 0;
  param_path_detail::append(name, at, kFileStem);
  name[at++] = static_cast<char>('1' + index);
  param_path_detail::append(name, at, kFileExtension);
  return name;
}

// The path of file INDEX in FOLDER, a string literal or constant that ends in its
// separator: the library's own paths, built at compile time.
template <std::size_t N>
constexpr FixedText<N - 1 + kFileNameLength> param_path(const char (&folder)[N], int index) {
  FixedText<N - 1 + kFileNameLength> path{};
  std::size_t at = 0;
  param_path_detail::append(path, at, std::string_view(folder, N - 1));
  param_path_detail::append(path, at, std::string_view(file_name(index).data()));
  return path;
}

// The index of the export called NAME, RECOVER21 to RECOVER24 in any letter case, or -1.
constexpr int file_index_of(std::string_view name) {
  if (name.size() != kExportStem.size() + 1) return -1;
  for (std::size_t i = 0; i < kExportStem.size(); ++i) {
    const char c = name[i];
    if (c != kExportStem[i] && c != kExportStem[i] - 'A' + 'a') return -1;
  }
  const int index = name.back() - '1';
  return index >= 0 && index < kFileCount ? index : -1;
}

static_assert(file_index_of(export_name(kFileCount - 1).data()) == kFileCount - 1);
static_assert(std::string_view(param_path("d/", 1).data()) == "d/scanfu22.dat");

}  // namespace orv::rec

#endif
