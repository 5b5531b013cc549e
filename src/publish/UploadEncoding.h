#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The text form in which the movie travels inside a publish request: a header line
// "begin 665 NAME", then the bytes in blocks of 4095, one line per block ("COUNT#" and four
// characters from space to underscore for every started group of three bytes), then the
// trailer "'\nend\n". A length that is a multiple of 4095 ends with an empty block ("0#").
std::string EncodeUpload(std::string_view fileName, std::span<const std::uint8_t> bytes);

// Reads that form back: false when it is not well formed (a header, block lines whose counts
// and characters agree, the trailer, nothing after it). name and bytes are what it held.
bool DecodeUpload(std::string_view text, std::string& fileName, std::string& bytes);
