#pragma once

// Images for what a page serves: small files of large pictures (made without holding the
// picture in memory), plain pictures, and files as large as their picture.

#include <cstddef>
#include <string>

namespace kovi::test {

// A black PNG of width × height pixels, one bit per pixel, compressed as a stream: 30000×30000
// makes about 110 KB.
std::string largeBlankPng(int width, int height);

// A PNG of width × height pixels of one colour (RGBA).
std::string pngBytes(int width, int height, unsigned rgba = 0x3366ccff);

// A PNG of width × height pixels of noise: a file as large as its picture, which no compression
// makes smaller.
std::string noisePng(int width, int height);

// The most memory the process has held so far, in bytes (the kernel's high-water mark). The
// kernel brings its record up to date now and then only, so a later reading may be lower.
std::size_t peakResidentBytes();

} // namespace kovi::test
