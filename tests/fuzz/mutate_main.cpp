// A seeded mutation driver for the fuzz targets, for compilers without
// libFuzzer: it feeds LLVMFuzzerTestOneInput a fixed number of inputs made
// from the seed files by random edits (bit flips, new bytes, cuts, copies,
// splices of two seeds). The same seed gives the same inputs.
//
//     script_fuzz --runs 20000 --seed 1 tests/fuzz/corpus/script/*
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

struct Random {
    uint64_t s;
    uint64_t next() {
        s ^= s << 13, s ^= s >> 7, s ^= s << 17;
        return s;
    }
    size_t below(size_t n) { return n ? size_t(next() % n) : 0; }
};

void mutate(std::string& d, const std::vector<std::string>& seeds, Random& r) {
    static const char* const kTokens[] = {"at ",     " tap ",       " drag ", " key ", " 1e39",
                                          " -0",     " nan",        " 86401", "\n",    "#",
                                          " focus ", " 4294967297", "\0"};
    switch (r.below(7)) {
    case 0: // flip a bit
        if (!d.empty()) d[r.below(d.size())] ^= char(1u << r.below(8));
        break;
    case 1: // a new byte
        d.insert(d.begin() + long(r.below(d.size() + 1)), char(r.below(256)));
        break;
    case 2: { // cut a range
        size_t at = r.below(d.size() + 1), n = r.below(std::min<size_t>(d.size() - at, 64) + 1);
        d.erase(at, n);
        break;
    }
    case 3: { // copy a range elsewhere
        if (d.empty()) break;
        size_t at = r.below(d.size()), n = r.below(std::min<size_t>(d.size() - at, 64) + 1);
        std::string part = d.substr(at, n);
        d.insert(r.below(d.size() + 1), part);
        break;
    }
    case 4: { // a word the parser knows
        const char* t = kTokens[r.below(sizeof kTokens / sizeof kTokens[0])];
        d.insert(r.below(d.size() + 1), std::string(t, std::max<size_t>(std::strlen(t), 1)));
        break;
    }
    case 5: { // splice with another seed
        const std::string& o = seeds[r.below(seeds.size())];
        d = d.substr(0, r.below(d.size() + 1)) + o.substr(r.below(o.size() + 1));
        break;
    }
    default: // a byte set to an edge value
        if (!d.empty()) d[r.below(d.size())] = "\x00\x7f\x80\xff\n "[r.below(6)];
    }
}

} // namespace

int main(int argc, char** argv) {
    long runs = 1000;
    uint64_t seed = 1;
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::atol(argv[++i]);
        else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else {
            std::ifstream f(argv[i], std::ios::binary);
            if (!f) {
                std::fprintf(stderr, "cannot read seed '%s'\n", argv[i]);
                return 2;
            }
            seeds.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        }
    }
    if (seeds.empty()) seeds.emplace_back();
    Random r{seed * 0x9E3779B97F4A7C15ull + 1};
    for (const std::string& s : seeds)
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    for (long i = 0; i < runs; ++i) {
        std::string d = seeds[r.below(seeds.size())];
        for (size_t edits = 1 + r.below(6); edits > 0; --edits)
            mutate(d, seeds, r);
        if (d.size() > 1 << 16) d.resize(1 << 16);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(d.data()), d.size());
    }
    std::printf("%ld inputs run (seed %llu, %zu seed files)\n", runs + long(seeds.size()),
                (unsigned long long)seed, seeds.size());
    return 0;
}
