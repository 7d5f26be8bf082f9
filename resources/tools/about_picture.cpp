// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the About box's picture: a shaded grey sphere on a grey ground, 142 x 142 pixels in
// 24-bit colour, written as a BMP file to the path given (resources/about.bmp).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Works out the whole file in memory before main opens the output: Bitmap writes the headers, then
// asks Grey for one pixel after another. The row length, the sphere's radius and the header's
// sizes all follow from kSize.
constexpr int kSize = 142;
// A BMP row fills a multiple of four bytes: 142 * 3 = 426 becomes 428.
constexpr int kRowBytes = (kSize * 3 + 3) / 4 * 4;

struct Vector {
    double x, y, z;
};

double Dot(Vector a, Vector b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector Normalised(Vector v) {
    double length = std::sqrt(Dot(v, v));
    return {v.x / length, v.y / length, v.z / length};
}

// The grey of one pixel: the ground with the sphere's soft shadow, or the lit sphere.
std::uint8_t Grey(int column, int row) {
    const double centre = kSize / 2.0 - 4;
    const double radius = kSize * 0.36;
    // Rows grow downwards, so the negative x and y put the light at the upper left, and the
    // positive z on the viewer's side.
    const Vector light = Normalised({-0.55, -0.6, 0.58});
    double x = (column + 0.5 - centre) / radius;
    double y = (row + 0.5 - centre) / radius;
    double d2 = x * x + y * y;
    if (d2 > 1.0) {
        double sx = x - 0.28;
        double sy = y - 0.3;
        // Fades to nothing 1.2 radii from the shadow's centre; the ground goes from 178 down to
        // about 163 at the sphere's edge.
        double shadow = std::clamp(1.2 - std::sqrt(sx * sx + sy * sy), 0.0, 1.0);
        return static_cast<std::uint8_t>(178 - 40 * shadow * shadow);
    }
    Vector normal{x, y, std::sqrt(1.0 - d2)};
    double diffuse = std::max(0.0, Dot(normal, light));
    // Halfway between the light and the viewer, who looks along z; the highlight peaks where the
    // normal meets it.
    Vector half = Normalised({light.x, light.y, light.z + 1.0});
    double specular = std::pow(std::max(0.0, Dot(normal, half)), 40.0);
    // The weights add up to 270, more than a byte holds, hence the clamp before the cast.
    double value = 40 + 170 * diffuse + 60 * specular;
    return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

std::vector<std::uint8_t> Bitmap() {
    const std::uint32_t pixelBytes = kRowBytes * kSize;
    std::vector<std::uint8_t> out = {'B', 'M'};
    PutLittleEndian(out, 14 + 40 + pixelBytes, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, 14 + 40, 4);
    PutLittleEndian(out, 40, 4);
    PutLittleEndian(out, kSize, 4);
    PutLittleEndian(out, kSize, 4);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, 24, 2);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, pixelBytes, 4);
    PutLittleEndian(out, 2835, 4);
    PutLittleEndian(out, 2835, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, 0, 4);
    // A positive height in the header means that the bottom row comes first.
    for (int row = kSize - 1; row >= 0; --row) {
        for (int column = 0; column < kSize; ++column) {
            std::uint8_t grey = Grey(column, row);
            out.insert(out.end(), {grey, grey, grey});
        }
        out.resize(out.size() + kRowBytes - kSize * 3, 0);
    }
    return out;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.bmp\n", argv[0]);
        return 2;
    }
    std::vector<std::uint8_t> bitmap = Bitmap();
    std::FILE* file = std::fopen(argv[1], "wb");
    // fclose counts too, as buffered bytes may be written only then.
    if (file == nullptr || std::fwrite(bitmap.data(), 1, bitmap.size(), file) != bitmap.size() ||
        std::fclose(file) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
