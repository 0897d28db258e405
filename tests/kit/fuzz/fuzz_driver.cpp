// Stand-in for libFuzzer when the compiler has none: replays every corpus
// file, then feeds random mutations of them for a bounded time.
//   kit_layout_fuzz [--seconds N] [--runs N] CORPUS_DIR_OR_FILE...
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Optional, as with libFuzzer: a target that needs no set-up leaves it out.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
// Defined by the fuzz target. It is called once per input with the bytes and their count, and its
// return value is ignored here.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Reads each named file whole. For a directory it reads each regular file directly inside it, not
// in subdirectories, and paths that do not exist are skipped silently. Directory order is left to
// the filesystem, so the corpus order may differ between machines, and with it the entries the
// seeded generator picks.
std::vector<std::string> LoadCorpus(const std::vector<std::string>& paths) {
    std::vector<std::string> corpus;
    auto add = [&](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (const std::string& p : paths) {
        if (std::filesystem::is_directory(p)) {
            for (auto& entry : std::filesystem::directory_iterator(p))
                if (entry.is_regular_file()) add(entry.path());
        } else if (std::filesystem::exists(p)) {
            add(p);
        }
    }
    return corpus;
}

// Applies one to eight random edits to a copy of s. Each edit deletes up to eight bytes, inserts a
// random byte, inserts a token, overwrites a byte, or splices up to 64 bytes from another corpus
// entry. pos ranges over 0 to size, so inserts may land at the end, and erase clamps a count that
// runs past it.
std::string Mutate(std::string s, std::mt19937& rng, const std::vector<std::string>& corpus) {
    static const char* tokens[] = {"<", ">", "/>", "\"", "'", "=", "&quot;", "<Include source=\"x.xml\"/>",
                                   "<TreeNode>", "</TreeNode>", "float=\"true\"", "pos=\"-5,-5,99999,3\"",
                                   "corner='999,999,999,999'", "#FF", ",", "-2147483648", "<Window", "\xff\xfe"};
    int edits = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < edits; ++i) {
        size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 5) {
            case 0:
                if (!s.empty() && pos < s.size()) s.erase(pos, 1 + rng() % 8);
                break;
            case 1:
                s.insert(pos, 1, static_cast<char>(rng() % 256));
                break;
            case 2:
                s.insert(pos, tokens[rng() % std::size(tokens)]);
                break;
            case 3:
                if (pos < s.size()) s[pos] = static_cast<char>(rng() % 256);
                break;
            default: {
                // corpus is never empty here, because main adds a default input when none loads.
                const std::string& other = corpus[rng() % corpus.size()];
                if (!other.empty()) {
                    size_t from = rng() % other.size();
                    s.insert(pos, other.substr(from, 1 + rng() % 64));
                }
            }
        }
    }
    // Results are capped at 64 KiB so that repeated inserts cannot grow an input without bound.
    if (s.size() > 64 * 1024) s.resize(64 * 1024);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    // A weak symbol left undefined resolves to null, so the call happens only when the target
    // provides the function.
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    double seconds = 3;
    // -1 means no run limit, and the loop then stops only on time.
    long runs = -1;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A flag missing its value is taken as a path. atof and atol give 0 for text that is not a
        // number, which ends the mutation phase at once.
        if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (a == "--runs" && i + 1 < argc) runs = std::atol(argv[++i]);
        else paths.push_back(a);
    }
    std::vector<std::string> corpus = LoadCorpus(paths);
    if (corpus.empty()) corpus.push_back("<Window/>");
    for (const std::string& s : corpus)
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    // A fixed seed makes the mutation sequence repeat between runs over the same corpus order.
    std::mt19937 rng(12345);
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long done = 0;
    // Stops at whichever comes first, the run count or the deadline.
    while ((runs < 0 || done < runs) && std::chrono::steady_clock::now() < end) {
        std::string input = Mutate(corpus[rng() % corpus.size()], rng, corpus);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        ++done;
    }
    // Prints the program name without its directory part.
    const char* name = std::strrchr(argv[0], '/') ? std::strrchr(argv[0], '/') + 1 : argv[0];
    std::printf("%s: %zu corpus inputs, %ld mutations\n", name, corpus.size(), done);
    return 0;
}
