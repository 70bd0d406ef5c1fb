/*
 * Computes fixed fields on the unit sphere from hashed 3-D value noise, with no state between
 * calls. The height sums octaves whose amplitude halves and frequency doubles, and the two river
 * fields use their own amplitude and frequency ratios. Land cover uses two octaves, and towns get
 * one hashed candidate per grid cell. Every value comes from hashes of integer lattice coordinates
 * plus a seed, so the same inputs always give the same result. IsLandAt turns Mercator u, v into a
 * sphere point and tests a fixed-detail height, and TownOfCell uses it to drop candidates at sea.
 * Callers pick octave counts with OctavesFor or RiverOctavesFor, and TerrainHeightOctaves can
 * continue a sum already made for the earlier octaves.
 */
#include "earth/ProceduralTerrain.h"

#include "earth/WebMercator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr std::uint32_t kHeightSeed = 0x5EEDu;
constexpr std::uint32_t kRiverSeeds[2] = {0xA11Cu, 0xB0B5u};
constexpr std::uint32_t kTownSeed = 0x70A1u;
constexpr std::uint32_t kCoverSeed = 0xF0E5u;
constexpr double kPersistence = 0.5;
constexpr double kRiverBaseFrequencies[2] = {4.0, 16.0};
constexpr double kRiverLacunarity = 2.1;

// A 32-bit integer mix (two multiplications); lattice coordinates stay well inside 32 bits.
inline std::uint32_t Mix(std::uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Each axis is scaled by its own odd factor before the final mix. Casting int64 to uint32 keeps
// the low 32 bits, so lattice coordinates wrap modulo 2^32.
std::uint32_t Hash(std::int64_t x, std::int64_t y, std::int64_t z, std::uint32_t seed)
{
    return Mix(static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u ^
               static_cast<std::uint32_t>(z) * 0xCB1AB31Fu ^ seed * 0x9E3779B9u);
}

// Linear from 0 -> -1 to 4294967295 -> 1.
double Signed(std::uint32_t h) { return h * (2.0 / 4294967295.0) - 1.0; }

// This is 6t^5 - 15t^4 + 10t^3. It gives 0 at 0 and 1 at 1, and its first and second derivatives
// vanish at both ends, so the noise shows no creases along lattice lines. For example, Fade(0.5) =
// 0.5.
double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Value noise in -1..1, smooth between the integer lattice points.
double ValueNoise(double x, double y, double z, std::uint32_t seed)
{
    // Uses floor rather than truncation, so negative coordinates take the lower lattice point: x =
    // -0.3 gives fx = -1 and a fraction of 0.7.
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const double tx = Fade(x - fx), ty = Fade(y - fy), tz = Fade(z - fz);
    // The eight corners' hashes from the per-axis products, one mix each.
    const std::uint32_t ax = static_cast<std::uint32_t>(static_cast<std::int64_t>(fx)) * 0x8DA6B343u;
    const std::uint32_t by = static_cast<std::uint32_t>(static_cast<std::int64_t>(fy)) * 0xD8163841u;
    const std::uint32_t cz = static_cast<std::uint32_t>(static_cast<std::int64_t>(fz)) * 0xCB1AB31Fu;
    const std::uint32_t s = seed * 0x9E3779B9u;
    // Since uint32(fx + dx) * A equals ax + dx * A modulo 2^32, each corner gets exactly Hash(fx +
    // dx, fy + dy, fz + dz, seed), but the per-axis products are computed only once.
    const auto corner = [&](std::uint32_t dx, std::uint32_t dy, std::uint32_t dz) {
        return Signed(Mix((ax + dx * 0x8DA6B343u) ^ (by + dy * 0xD8163841u) ^ (cz + dz * 0xCB1AB31Fu) ^ s));
    };
    // Trilinear blend with faded weights: along x on the four edges, then along y, then along z.
    // At an integer point the result is exactly that corner's value.
    const double c00 = corner(0, 0, 0) + (corner(1, 0, 0) - corner(0, 0, 0)) * tx;
    const double c10 = corner(0, 1, 0) + (corner(1, 1, 0) - corner(0, 1, 0)) * tx;
    const double c01 = corner(0, 0, 1) + (corner(1, 0, 1) - corner(0, 0, 1)) * tx;
    const double c11 = corner(0, 1, 1) + (corner(1, 1, 1) - corner(0, 1, 1)) * tx;
    const double low = c00 + (c10 - c00) * ty;
    const double high = c01 + (c11 - c01) * ty;
    return low + (high - low) * tz;
}

} // namespace

tSpherePoint SpherePointOf(double latitude, double longitude)
{
    // Latitude gives z and longitude turns from x toward y: (0, 0) maps to (1, 0, 0), (0, 90) to
    // about (0, 1, 0), and the poles to (0, 0, ±1).
    const double phi = latitude * std::numbers::pi / 180, lambda = longitude * std::numbers::pi / 180;
    return {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
}

int OctavesFor(double finestMetres)
{
    // The negated comparison also catches zero, negative values and NaN, which all get the full 24
    // octaves.
    if (!(finestMetres > 0))
        return 24;
    // Octave k has wavelength kBaseWavelengthMetres / 2^k, which is about 3986 km / 2^k. For 1000
    // m: log2(3986.3) = 11.96, the floor is 11, plus one gives 12 octaves. Octave 11 is about 1946
    // m, while octave 12 would be 973 m.
    const double n = std::floor(std::log2(kBaseWavelengthMetres / finestMetres)) + 1;
    return static_cast<int>(std::clamp(n, 1.0, 24.0));
}

double TerrainHeightOctaves(const tSpherePoint& p, int first, int last, double sum)
{
    const double baseFrequency = 6378137.0 / kBaseWavelengthMetres;
    // Amplitude and frequency are taken at octave `first` directly, so a sum split into two calls
    // equals one call over the whole range.
    double amplitude = 0.62 * std::pow(kPersistence, first), frequency = baseFrequency * std::exp2(first);
    for (int k = first; k < last; ++k) {
        // What this and all octaves still to come can add at most.
        if (sum < -amplitude / (1 - kPersistence) - 0.05)
            break; // deep sea whatever follows
        // The x offset and the per-octave seed keep the octaves' lattices from lining up.
        sum += amplitude * ValueNoise(p.x * frequency + 31.7 * k, p.y * frequency, p.z * frequency, kHeightSeed + k);
        amplitude *= kPersistence;
        frequency *= 2;
    }
    return sum;
}

double TerrainHeight(const tSpherePoint& p, int octaves) { return TerrainHeightOctaves(p, 0, octaves, -kSeaBias); }

double RiverFieldOctaves(const tSpherePoint& p, int riverClass, int first, int last)
{
    const double baseFrequency = kRiverBaseFrequencies[riverClass];
    double sum = 0, amplitude = std::pow(0.45, first), frequency = baseFrequency * std::pow(kRiverLacunarity, first);
    for (int k = first; k < last; ++k) {
        sum += amplitude * ValueNoise(p.x * frequency, p.y * frequency + 17.3 * k, p.z * frequency, kRiverSeeds[riverClass] + k);
        amplitude *= 0.45;
        frequency *= kRiverLacunarity;
    }
    return sum;
}

int RiverOctavesFor(int riverClass, double finestMetres)
{
    if (!(finestMetres > 0))
        return 24;
    // Counts the river octaves with 6378137 / (base * 2.1^k) >= finestMetres. For class 0 at 1000
    // m: ln(1594.5) / ln(2.1) = 9.94, which gives 10. The result can be 0 here, which leaves the
    // field zero.
    const double n = std::floor(std::log(6378137.0 / (kRiverBaseFrequencies[riverClass] * finestMetres)) / std::log(kRiverLacunarity)) + 1;
    return static_cast<int>(std::clamp(n, 0.0, 24.0));
}

double LandCover(const tSpherePoint& p, double groundMetres)
{
    // Two octaves at fixed wavelengths around the pixel scale, rounded to powers of two so that a
    // view shows the same patches while its blocks stream in.
    const double wavelength = std::exp2(std::round(std::log2(std::max(groundMetres, 1.0) * 160)));
    const double frequency = 6378137.0 / wavelength;
    return 0.7 * ValueNoise(p.x * frequency, p.y * frequency, p.z * frequency, kCoverSeed) +
           0.3 * ValueNoise(p.x * frequency * 4, p.y * frequency * 4, p.z * frequency * 4, kCoverSeed + 1);
}

bool IsLandAt(double u, double v)
{
    const tSpherePoint p = SpherePointOf(MercatorVToLatitude(v), MercatorUToLongitude(u));
    // A fixed 12 octaves and a small margin above the coast keep the land test for towns and roads
    // the same at every zoom.
    return TerrainHeight(p, 12) > 0.01;
}

tTown TownOfCell(int level, std::int64_t cellX, std::int64_t cellY)
{
    tTown town;
    const std::int64_t cells = std::int64_t{1} << level;
    if (cellY < 0 || cellY >= cells)
        return town;
    // The hash uses the wrapped column (level 2, cellX -1 gives column 3), but the position keeps
    // the raw cellX, so the town lands in the requested copy of the world.
    const std::int64_t wrappedX = ((cellX % cells) + cells) % cells;
    const std::uint32_t h = Hash(wrappedX, cellY, level, kTownSeed);
    // 70 of the 256 low-byte values, about 27%, leave the cell empty.
    if ((h & 0xFF) < 70) // some cells stay empty
        return town;
    const double size = 1.0 / static_cast<double>(cells);
    // 12 hash bits per axis place the town within 0.15..0.85 of its cell, so towns in neighbouring
    // cells are at least 0.3 cell apart.
    town.u = (static_cast<double>(cellX) + 0.15 + 0.7 * ((h >> 8) & 0xFFF) / 4095.0) * size;
    town.v = (static_cast<double>(cellY) + 0.15 + 0.7 * ((h >> 20) & 0xFFF) / 4095.0) * size;
    if (town.v <= 0.02 || town.v >= 0.98 || !IsLandAt(town.u, town.v))
        return town;
    static constexpr std::array<const char*, 32> kSyllables = {
        "BRA", "KEL", "DOR", "VEN", "MAR", "STO", "LIN", "WEN", "THA", "ROK", "FAL", "GEN", "HOL", "MIR", "NOR", "SEL",
        "TUR", "VAL", "ZAN", "BER", "CAS", "DEL", "ERI", "GOR", "HAL", "IST", "JUN", "KOR", "LUM", "MOS", "PER", "RAN"};
    static constexpr std::array<const char*, 12> kEndings = {"",     "BURG", "STAD", "TON", "DAL", "HEIM",
                                                             "MARK", "VIK",  "FELD", "BORN", "A",   "EN"};
    // A second hash drives the name: bits 0-4 pick the first syllable, bits 5-9 the second, and
    // the bits from 10 up, modulo 12, pick the ending.
    const std::uint32_t n = Hash(wrappedX, cellY, level, kTownSeed + 1);
    town.name = std::string(kSyllables[n & 31]) + kSyllables[(n >> 5) & 31] + kEndings[(n >> 10) % kEndings.size()];
    town.exists = true;
    return town;
}
