/*
 * Compares what SumFileParser takes from a text with what the real sha256sum -c reports for it.
 * Each usable name taken becomes a small file, the tool runs over the same text, and every
 * expected verdict must turn up in its output. The check goes one way: a line only the tool
 * reports is no error.
 */
#include "sum_file_check.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/sha256.h"
#include "set/sum_file.h"

namespace zelto::testing {

namespace {

namespace fs = std::filesystem;

// A name the restore could look up: one file in the folder.
bool Bare(std::string_view name) {
    return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos;
}

// sha256sum's report lines: "NAME: OK", "NAME: FAILED", "NAME: FAILED open or read".
std::optional<std::pair<std::string, std::string>> ReportLine(std::string line) {
    for (const char* suffix : {": FAILED open or read", ": FAILED", ": OK"}) {
        if (line.ends_with(suffix)) {
            line.resize(line.size() - std::string_view(suffix).size());
            // Skips the colon and space, so "a: OK" gives "a" and "OK". Cutting from the end keeps
            // a name that itself holds ": " whole.
            return std::pair{line, std::string(suffix + 2)};
        }
    }
    return std::nullopt;
}

// A name as sha256sum reports it: as it is, or, when it holds a line end, after a backslash
// with backslashes, line ends and carriage returns escaped.
std::string Reported(const std::string& name) {
    if (name.find('\n') == std::string::npos) {
        return name;
    }
    std::string escaped = "\\";
    for (char c : name) {
        escaped += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
    }
    return escaped;
}

}  // namespace

std::string CheckSumFileAgainstSha256sum(const std::string& scratch, std::string_view text) {
    std::vector<std::pair<std::string, Sha256Digest>> taken;
    SumFileParser parser([&](std::string_view name, const Sha256Digest& digest) {
        taken.emplace_back(std::string(name), digest);
    });
    // The first byte picks the split, so a given input is always cut at the same place: 'a' (97)
    // in a 40-byte text cuts after 97 % 40 = 17 bytes.
    const std::size_t cut = text.empty() ? 0 : static_cast<unsigned char>(text[0]) % text.size();
    parser.Feed(text.substr(0, cut));
    parser.Feed(text.substr(cut));
    parser.End();

    const fs::path folder = fs::path(scratch) / "files";
    fs::remove_all(folder);
    fs::create_directories(folder);
    Sha256 hash;
    hash.Update("x", 1);
    const Sha256Digest ofX = hash.Final();
    std::vector<std::pair<std::string, std::string>> expected;  // name, verdict
    for (const auto& [name, digest] : taken) {
        if (!Bare(name)) {
            continue;
        }
        std::ofstream file(folder / name, std::ios::binary);
        file << "x";
        // A name the file system refuses cannot be compared and is left out.
        if (!file) {
            continue;
        }
        expected.emplace_back(name, digest == ofX ? "OK" : "FAILED");
    }
    if (expected.empty()) {
        fs::remove_all(folder);
        return {};
    }
    const fs::path sums = fs::path(scratch) / "sums";
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the tool reads it.
    std::ofstream(sums, std::ios::binary) << text;
    // The C locale keeps the verdict words untranslated, and the empty standard input keeps an
    // entry named "-" from waiting for input.
    const std::string command =
        "cd '" + folder.string() +
        "' && LC_ALL=C LANGUAGE= sha256sum -c ../sums </dev/null 2>/dev/null";
    // A multimap, since a name listed twice is reported twice.
    std::multimap<std::string, std::string> reported;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::string output;
        char chunk[4096];
        while (std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) {
            output.append(chunk, got);
        }
        ::pclose(pipe);
        for (std::size_t at = 0; at < output.size();) {
            std::size_t lf = output.find('\n', at);
            // Without a last line end the count is huge, and substr clamps it to the rest.
            if (auto line = ReportLine(output.substr(at, lf - at))) {
                reported.insert(*line);
            }
            at = lf == std::string::npos ? output.size() : lf + 1;
        }
    }
    fs::remove_all(folder);
    for (const auto& [name, verdict] : expected) {
        bool found = false;
        // The tool reports a name as the text wrote it, perhaps with a leading "./" that the
        // parsed name lacks, so both forms are tried.
        for (const std::string& written : {Reported(name), Reported("./" + name)}) {
            auto [first, last] = reported.equal_range(written);
            for (auto at = first; at != last && !found; ++at) {
                if (at->second == verdict) {
                    // Each report answers for one entry only, so duplicates need as many reports.
                    // The erased iterator is not used again: the break leaves before the
                    // increment.
                    reported.erase(at);
                    found = true;
                    break;
                }
            }
            if (found) {
                break;
            }
        }
        if (!found) {
            return "read as '" + name + "' (" + verdict + "), which sha256sum -c does not report";
        }
    }
    return {};
}

}  // namespace zelto::testing
