/*
 * Writes PNG and text files by filling a ".tmp" file beside the target and renaming it over the
 * target, so a failed write leaves the previous file in place.
 */
#include "Png.h"

#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vw::artgen {

namespace {

void Replace(const std::string& tmp, const std::string& path) {
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    // Reusing ec keeps a failed removal from throwing in place of the error below.
    std::filesystem::remove(tmp, ec);
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace

void WritePng(const std::string& path, const SheetImage& image) {
  png_image png;
  // libpng expects the structure zeroed before its version is set.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  const std::string tmp = path + ".tmp";
  // A row stride of 0 means tightly packed rows, so rgba must hold width * height * 4 bytes.
  if (!png_image_write_to_file(&png, tmp.c_str(), 0, image.rgba.data(), 0, nullptr)) {
    std::string why = png.message;
    png_image_free(&png);
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    throw std::runtime_error("cannot write " + path + ": " + why);
  }
  Replace(tmp, path);
}

void WriteText(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << text;
    // Flushing brings buffered write errors out before the rename.
    if (!f.flush()) throw std::runtime_error("cannot write " + path);
  }
  Replace(tmp, path);
}

}  // namespace vw::artgen
