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
constexpr double kSeaBias = 0.12; // lowers the height so that about three fifths are sea

std::uint32_t Hash(std::int64_t x, std::int64_t y, std::int64_t z, std::uint32_t seed)
{
    std::uint64_t h = seed * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(x) * 0xC2B2AE3D27D4EB4Full;
    h = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
    h ^= static_cast<std::uint64_t>(y) * 0x165667B19E3779F9ull;
    h = (h ^ (h >> 32)) * 0x94D049BB133111EBull;
    h ^= static_cast<std::uint64_t>(z) * 0x27D4EB2F165667C5ull;
    h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ull;
    return static_cast<std::uint32_t>(h >> 32);
}

double Signed(std::uint32_t h) { return h * (2.0 / 4294967295.0) - 1.0; }

double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Value noise in -1..1, smooth between the integer lattice points.
double ValueNoise(double x, double y, double z, std::uint32_t seed)
{
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy), iz = static_cast<std::int64_t>(fz);
    const double tx = Fade(x - fx), ty = Fade(y - fy), tz = Fade(z - fz);
    double c[2][2];
    for (int dz = 0; dz < 2; ++dz)
        for (int dy = 0; dy < 2; ++dy) {
            const double a = Signed(Hash(ix, iy + dy, iz + dz, seed));
            const double b = Signed(Hash(ix + 1, iy + dy, iz + dz, seed));
            c[dz][dy] = a + (b - a) * tx;
        }
    const double low = c[0][0] + (c[0][1] - c[0][0]) * ty;
    const double high = c[1][0] + (c[1][1] - c[1][0]) * ty;
    return low + (high - low) * tz;
}

} // namespace

tSpherePoint SpherePointOf(double latitude, double longitude)
{
    const double phi = latitude * std::numbers::pi / 180, lambda = longitude * std::numbers::pi / 180;
    return {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
}

int OctavesFor(double finestMetres)
{
    if (!(finestMetres > 0))
        return 24;
    const double n = std::floor(std::log2(kBaseWavelengthMetres / finestMetres)) + 1;
    return static_cast<int>(std::clamp(n, 1.0, 24.0));
}

double TerrainHeight(const tSpherePoint& p, int octaves)
{
    const double baseFrequency = 6378137.0 / kBaseWavelengthMetres;
    double sum = -kSeaBias, amplitude = 0.62, frequency = baseFrequency;
    // What all octaves still to come can add at most.
    double remaining = amplitude / (1 - kPersistence);
    for (int k = 0; k < octaves; ++k) {
        sum += amplitude * ValueNoise(p.x * frequency + 31.7 * k, p.y * frequency, p.z * frequency, kHeightSeed + k);
        remaining -= amplitude;
        if (sum < -remaining - 0.05)
            break; // deep sea whatever follows
        amplitude *= kPersistence;
        frequency *= 2;
    }
    return sum;
}

double RiverField(const tSpherePoint& p, int riverClass, int octaves)
{
    const double baseFrequency = riverClass == 0 ? 4.0 : 16.0;
    double sum = 0, amplitude = 1, frequency = baseFrequency;
    for (int k = 0; k < octaves; ++k) {
        sum += amplitude * ValueNoise(p.x * frequency, p.y * frequency + 17.3 * k, p.z * frequency, kRiverSeeds[riverClass] + k);
        amplitude *= 0.45;
        frequency *= 2.1;
    }
    return sum;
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
    return TerrainHeight(p, 12) > 0.01;
}

tTown TownOfCell(int level, std::int64_t cellX, std::int64_t cellY)
{
    tTown town;
    const std::int64_t cells = std::int64_t{1} << level;
    if (cellY < 0 || cellY >= cells)
        return town;
    const std::int64_t wrappedX = ((cellX % cells) + cells) % cells;
    const std::uint32_t h = Hash(wrappedX, cellY, level, kTownSeed);
    if ((h & 0xFF) < 70) // some cells stay empty
        return town;
    const double size = 1.0 / static_cast<double>(cells);
    town.u = (static_cast<double>(cellX) + 0.15 + 0.7 * ((h >> 8) & 0xFFF) / 4095.0) * size;
    town.v = (static_cast<double>(cellY) + 0.15 + 0.7 * ((h >> 20) & 0xFFF) / 4095.0) * size;
    if (town.v <= 0.02 || town.v >= 0.98 || !IsLandAt(town.u, town.v))
        return town;
    static constexpr std::array<const char*, 32> kSyllables = {
        "BRA", "KEL", "DOR", "VEN", "MAR", "STO", "LIN", "WEN", "THA", "ROK", "FAL", "GEN", "HOL", "MIR", "NOR", "SEL",
        "TUR", "VAL", "ZAN", "BER", "CAS", "DEL", "ERI", "GOR", "HAL", "IST", "JUN", "KOR", "LUM", "MOS", "PER", "RAN"};
    static constexpr std::array<const char*, 12> kEndings = {"",     "BURG", "STAD", "TON", "DAL", "HEIM",
                                                             "MARK", "VIK",  "FELD", "BORN", "A",   "EN"};
    const std::uint32_t n = Hash(wrappedX, cellY, level, kTownSeed + 1);
    town.name = std::string(kSyllables[n & 31]) + kSyllables[(n >> 5) & 31] + kEndings[(n >> 10) % kEndings.size()];
    town.exists = true;
    return town;
}
