/*
 * Holds the bytes the tests expect and reads files back in binary, so that line ends stay as
 * written.
 */
#pragma once

#include <fstream>
#include <iterator>
#include <string>

inline const std::string report =
    "Элементы массива: [37.81 21.87 27.93 279.90 281.00 33.17 31.47 22.33 20.23 197.90]\n"
    "Сумма 953.61\n";

inline std::string write_error(const std::string& reason) {
    return "array-total: write error: " + reason + "\n";
}

/* A file that cannot be opened reads as empty. */
inline std::string contents_of(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}
