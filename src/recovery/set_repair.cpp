#include "recovery/set_repair.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/control_bytes.h"
#include "platform/copy_buffer.h"
#include "platform/crc32.h"
#include "platform/file.h"
#include "platform/md5.h"
#include "platform/range_copy.h"
#include "platform/replacing_file.h"
#include "platform/worker_pool.h"
#include "recovery/piece_io.h"
#include "recovery/recovery_messages.h"
#include "recovery/rs_code.h"
#include "recovery/slice_accumulator.h"
#include "text/catalogue.h"

namespace zelto::recovery {

namespace {

constexpr std::size_t kReadChunk = 1 << 20;
// The multiply-add of a repair's column is done in this many steps, each of at most about this
// many input bytes times rebuilt slices and a multiple of the kernels' block.
constexpr std::size_t kMultiplySteps = 16;
constexpr std::size_t kMultiplyStepWork = std::size_t{256} << 20;
constexpr std::size_t kMultiplyStepAlign = 16384;
constexpr std::size_t kWritePart = std::size_t{16} << 20;

// How far the threads of a check or a repair got, and whether they are to end early.
struct Watch {
    std::atomic<std::uint64_t> done{0};
    std::atomic<bool> stopping{false};
};

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    return b > std::numeric_limits<std::uint64_t>::max() - a
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) {
    return a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a
               ? std::numeric_limits<std::uint64_t>::max()
               : a * b;
}

void Tell(const RepairProgress& progress, const Watch& watch, std::uint64_t total) {
    if (progress) {
        progress(std::min(watch.done.load(), total), total);
    }
}

// Reads `size` bytes at `offset` in chunks, each told to `watch`; fewer once the work is
// being stopped.
std::size_t ReadWatched(CFile& file, std::uint64_t offset, char* buffer, std::size_t size,
                        Watch& watch) {
    std::size_t got = 0;
    while (got < size && !watch.stopping) {
        const std::size_t step = std::min(kReadChunk, size - got);
        const std::size_t read = ReadAt(file, offset + got, buffer + got, step);
        got += read;
        watch.done += read;
        if (read < step) {
            break;
        }
    }
    return got;
}

// Runs `task` on the pool from a thread of its own while the calling thread tells `progress`
// every 50 ms how far they got, so a window stays drawn while every core reads. When `progress`
// throws, the tasks are told to end early and the throw goes on once they have. Without a
// progress, or when no thread can be started, the pool runs on the calling thread.
void RunWatched(WorkerPool& pool, std::size_t count, const std::function<void(std::size_t)>& task,
                const RepairProgress& progress, Watch& watch, std::uint64_t total) {
    if (!progress) {
        pool.Run(count, task);
        return;
    }
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    std::exception_ptr error;
    std::thread runner;
    try {
        runner = std::thread([&] {
            try {
                pool.Run(count, task);
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard lock(mutex);
            finished = true;
            ended.notify_one();
        });
    } catch (const std::exception&) {  // no thread (ulimit -u) or no room for one (ulimit -v)
        pool.Run(count, task);
        Tell(progress, watch, total);
        return;
    }
    try {
        std::unique_lock lock(mutex);
        while (!ended.wait_for(lock, std::chrono::milliseconds(50), [&] { return finished; })) {
            lock.unlock();
            Tell(progress, watch, total);
            lock.lock();
        }
    } catch (...) {
        watch.stopping = true;
        runner.join();
        throw;
    }
    runner.join();
    if (error) {
        std::rethrow_exception(error);
    }
    Tell(progress, watch, total);
}

// Checks one input file slice by slice.
// `paddingLimit`: the most zero bytes a slice's MD5 is padded with (a set's slice size is its
// own word: 2^62 would hash padding for ever).
InputScan ScanOne(const InputFileEntry& entry, std::uint64_t sliceSize, const std::string& path,
                  const KnownWhole& knownWhole, std::uint64_t paddingLimit, bool haveRecovery,
                  Watch& watch) {
    InputScan scan;
    scan.name = entry.name;
    scan.goodSlices.assign(entry.slices.size(), false);
    scan.badSlices = entry.slices.size();
    struct stat status;
    if (!IsPlainFileName(entry.name)) {
        scan.state = InputState::NotRegular;
        return scan;
    }
    if (::lstat(path.c_str(), &status) != 0) {
        scan.state = entry.slices.empty() ? InputState::Uncovered : InputState::Missing;
        return scan;
    }
    CFile file;
    // Never through a link, as the restore reads its pieces.
    if (!file.Open(path, CFile::modeRead | CFile::noFollow)) {
        scan.state = errno == ENOENT ? InputState::Missing : InputState::NotRegular;
        return scan;
    }
    const std::uint64_t size = OpenFileSize(file);
    std::uint64_t vouching = 0;
    const auto read = [&](std::uint64_t bytes) {
        vouching += bytes;
        watch.done += bytes;
        return !watch.stopping;
    };
    if (knownWhole && size == entry.length && knownWhole(entry, path, read)) {
        scan.goodSlices.assign(entry.slices.size(), true);
        scan.badSlices = 0;
        scan.state = InputState::Whole;
        return scan;
    }
    watch.done -= vouching;  // read again below, for the MD5s
    std::vector<char> chunk(
        static_cast<std::size_t>(std::min<std::uint64_t>(kReadChunk, sliceSize)));
    // A file of one slice (a piece, as a split makes them) has the whole's MD5 in its slice's
    // unpadded one: its bytes are hashed once.
    const bool oneSlice = entry.slices.size() == 1;
    Md5 whole;
    std::optional<Md5Digest> wholeDigest;
    bool wholeRead = true;
    // Slices whose CRC-32 matches but whose padding is beyond the limit: good when the whole
    // file is (one description's MD5 of the same bytes).
    std::vector<std::size_t> unpadded;
    for (std::size_t j = 0; j < entry.slices.size(); ++j) {
        // The slice's bytes in the file as described; the checksums pad the last with zeros.
        const std::uint64_t start = j * sliceSize;
        const std::uint64_t meant = std::min<std::uint64_t>(sliceSize, entry.length - start);
        Md5 md5;
        std::uint32_t crc = 0;
        bool complete = true;
        for (std::uint64_t done = 0; done < meant;) {
            const std::size_t step =
                static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), meant - done));
            const std::size_t read = ReadAt(file, start + done, chunk.data(), step);
            md5.Update(chunk.data(), read);
            crc = Crc32(crc, chunk.data(), read);
            if (wholeRead && !oneSlice) {
                whole.Update(chunk.data(), read);
            }
            done += read;
            watch.done += read;
            if (watch.stopping) {
                return scan;  // stopped: what was found is thrown away
            }
            if (read < step) {
                complete = false;
                break;
            }
        }
        wholeRead = wholeRead && complete;
        if (!complete) {
            break;  // the file ends here: the slices from here on are all missing
        }
        if (oneSlice) {
            wholeDigest = md5.Peek();
        }
        const std::uint32_t paddedCrc = Crc32Zeros(crc, sliceSize - meant);
        if (paddedCrc != entry.slices[j].crc32) {
            continue;
        }
        if (sliceSize - meant > paddingLimit) {
            unpadded.push_back(j);
        } else if (md5.PeekPadded(sliceSize - meant) == entry.slices[j].md5) {
            scan.goodSlices[j] = true;
            --scan.badSlices;
        }
    }
    if (!oneSlice) {
        wholeDigest = whole.Peek();
    }
    const bool wholeSound = size == entry.length && wholeRead && wholeDigest == entry.md5;
    if (wholeSound) {
        for (const std::size_t j : unpadded) {
            scan.goodSlices[j] = true;
            --scan.badSlices;
        }
    }
    if (wholeSound && scan.badSlices == 0) {
        scan.state = InputState::Whole;
    } else {
        // Every described slice is there: only the length (or the whole MD5) says otherwise,
        // and no recovery data bears on that when the file has no slice or the set none.
        scan.state = scan.badSlices == 0 && (entry.slices.empty() || !haveRecovery)
                         ? InputState::Uncovered
                         : InputState::Damaged;
    }
    return scan;
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           !HasControlByte(name);
}

bool RepairScan::Whole() const {
    return std::all_of(files.begin(), files.end(),
                       [](const InputScan& f) { return f.state == InputState::Whole; });
}

bool RepairScan::Repairable() const {
    return !Blocked() && missingSlices <= usableRecovery;
}

// The comparison comes first because the counts are unsigned: 7 missing with 5 usable gives 2,
// while 5 with 7 would wrap round instead of giving 0.
std::uint64_t RepairScan::Shortfall() const {
    return missingSlices > usableRecovery ? missingSlices - usableRecovery : 0;
}

bool RepairScan::Blocked() const {
    return std::any_of(files.begin(), files.end(), [](const InputScan& f) {
        return f.state == InputState::NotRegular || f.state == InputState::Uncovered;
    });
}

bool RepairScan::Uncovered() const {
    return std::any_of(files.begin(), files.end(),
                       [](const InputScan& f) { return f.state == InputState::Uncovered; });
}

RepairScan ScanInputs(const RecoverySet& set, const std::string& folder,
                      const KnownWhole& knownWhole, const RepairProgress& progress) {
    RepairScan scan;
    const auto& files = set.description.files;
    scan.files.resize(files.size());
    // The work stays within the bytes there are: a recovery slice read (its slice-size bytes
    // were hashed to take it) or the largest input file.
    std::uint64_t paddingLimit = set.recovery.empty() ? 0 : set.description.sliceSize;
    for (const InputFileEntry& file : files) {
        struct stat status;
        if (IsPlainFileName(file.name) && ::lstat((folder + file.name).c_str(), &status) == 0 &&
            S_ISREG(status.st_mode)) {
            paddingLimit = std::max<std::uint64_t>(paddingLimit, status.st_size);
        }
    }
    // The bar counts the bytes described; a file missing or cut short leaves its share unread.
    std::uint64_t total = 0;
    for (const InputFileEntry& file : files) {
        total = SaturatingAdd(total, file.length);
    }
    WorkerPool pool;
    Watch watch;
    RunWatched(
        pool, files.size(),
        [&](std::size_t i) {
            scan.files[i] = ScanOne(files[i], set.description.sliceSize, folder + files[i].name,
                                    knownWhole, paddingLimit, !set.recovery.empty(), watch);
        },
        progress, watch, total);
    for (const InputScan& file : scan.files) {
        scan.missingSlices += file.badSlices;
    }
    scan.usableRecovery = set.recovery.size();
    return scan;
}

RepairOutcome RepairInputs(
    const RecoverySet& set, const RepairScan& scan, const std::string& folder,
    const std::function<bool(const std::string& name, const std::string& temporaryPath)>& check,
    std::uint64_t memoryBudget, const std::function<bool(const std::string& name)>& mayWrite,
    const RepairProgress& progress, const RepairProgress& checking) {
    return RepairInputs(set, scan, folder,
                        RebuiltCheck([&](const std::string& name, const std::string& temporaryPath,
                                         const std::function<bool(std::uint64_t)>&) {
                            return check(name, temporaryPath);
                        }),
                        memoryBudget, mayWrite, progress, checking);
}

RepairOutcome RepairInputs(const RecoverySet& set, const RepairScan& scan,
                           const std::string& folder, const RebuiltCheck& check,
                           std::uint64_t memoryBudget,
                           const std::function<bool(const std::string& name)>& mayWrite,
                           const RepairProgress& progress, const RepairProgress& checking) {
    RepairOutcome outcome;
    if (scan.Whole()) {
        outcome.repaired = true;
        return outcome;
    }
    if (!scan.Repairable()) {
        outcome.failure.what = Tr(recovery_text::kSingular);
        return outcome;
    }
    const auto& files = set.description.files;
    const std::uint64_t sliceSize = set.description.sliceSize;

    // Every input slice's place in the code; which are missing, which are good.
    struct Slice {
        std::size_t file;
        std::uint64_t index;  // within its file
    };
    std::vector<Slice> missing, present;
    std::vector<std::uint32_t> missingLogs, presentLogs;
    const std::vector<std::uint32_t> logs =
        InputConstantLogs(static_cast<std::size_t>(set.inputSlices));
    std::size_t global = 0;
    for (std::size_t f = 0; f < files.size(); ++f) {
        for (std::uint64_t j = 0; j < files[f].slices.size(); ++j, ++global) {
            if (scan.files[f].goodSlices[j]) {
                present.push_back({f, j});
                presentLogs.push_back(logs[global]);
            } else {
                missing.push_back({f, j});
                missingLogs.push_back(logs[global]);
            }
        }
    }
    const std::size_t m = missing.size();
    std::vector<std::uint32_t> exponents;
    std::vector<const RecoverySliceSource*> sources;
    for (const auto& [exponent, source] : set.recovery) {
        if (exponents.size() == m) {
            break;
        }
        exponents.push_back(exponent);
        sources.push_back(&source);
    }
    // rebuilt = A⁻¹ (recovery − Σ present), A[k][j] = const(missing j)^exponent k.
    std::vector<Gf16> inverse(m * m);
    for (std::size_t k = 0; k < m; ++k) {
        for (std::size_t j = 0; j < m; ++j) {
            inverse[k * m + j] = CodeFactor(missingLogs[j], exponents[k]);
        }
    }
    if (!InvertMatrix(inverse, m)) {
        outcome.failure.what = Tr(recovery_text::kSingular);
        return outcome;
    }

    // The bar counts the good slices copied, the slices read for the code and the rebuilt files
    // hashed twice (their MD5, the caller's check).
    const auto rebuilds = [&](std::size_t f) {
        return scan.files[f].state != InputState::Whole && (!mayWrite || mayWrite(files[f].name));
    };
    // The multiply-add counts a byte for every input byte it takes.
    std::uint64_t total = SaturatingMultiply(SaturatingMultiply(sliceSize, present.size() + m), 2);
    std::uint64_t checkTotal = 0;
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (!rebuilds(f)) {
            continue;
        }
        checkTotal = SaturatingAdd(checkTotal, SaturatingMultiply(files[f].length, 2));
        for (std::uint64_t j = 0; j < files[f].slices.size(); ++j) {
            if (scan.files[f].goodSlices[j]) {
                total = SaturatingAdd(
                    total, std::min(sliceSize,
                                    files[f].length - std::min(files[f].length, j * sliceSize)));
            }
        }
    }
    if (!checking) {
        total = SaturatingAdd(total, checkTotal);
    }
    Watch watch;

    // The files to rebuild, each with its good slices copied in first.
    std::vector<std::unique_ptr<CReplacingFile>> rebuilt(files.size());
    CopyBuffer copy = MakeCopyBuffer(kReadChunk);
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (!rebuilds(f)) {
            continue;
        }
        const std::string path = folder + files[f].name;
        rebuilt[f] = std::make_unique<CReplacingFile>();
        if (!rebuilt[f]->Create(folder, path)) {
            throw CFileException(path, CFileException::Operation::Write, errno);
        }
        CFile& out = rebuilt[f]->File();
        if (::ftruncate(out.Descriptor(), static_cast<off_t>(files[f].length)) != 0) {
            throw CFileException(rebuilt[f]->TemporaryPath(), CFileException::Operation::Write,
                                 errno);
        }
        CFile in;
        const bool haveOld =
            std::any_of(scan.files[f].goodSlices.begin(), scan.files[f].goodSlices.end(),
                        [](bool good) { return good; }) &&
            in.Open(path, CFile::modeRead | CFile::noFollow);
        for (std::uint64_t j = 0; haveOld && j < files[f].slices.size(); ++j) {
            if (!scan.files[f].goodSlices[j]) {
                continue;
            }
            const std::uint64_t start = j * sliceSize;
            const std::uint64_t end = std::min(files[f].length, start + sliceSize);
            for (std::uint64_t at = start; at < end;) {
                const std::size_t step =
                    static_cast<std::size_t>(std::min<std::uint64_t>(kReadChunk, end - at));
                if (ReadAt(in, at, copy.get(), step) != step) {
                    throw CFileException(path, CFileException::Operation::Read, EIO);
                }
                WriteAt(out, at, copy.get(), step);
                at += step;
                watch.done += step;
                Tell(progress, watch, total);
            }
        }
    }

    // The missing slices, column by column, from every good slice and the recovery slices.
    WorkerPool pool;
    const std::uint64_t budget = std::max<std::uint64_t>(memoryBudget, 1 << 20);
    const std::size_t column = static_cast<std::size_t>(std::min<std::uint64_t>(
        sliceSize,
        std::max<std::uint64_t>(64, budget * 3 / 4 / std::max<std::size_t>(m, 1) / 64 * 64)));
    // Several slices for every thread in a batch: fewer hand-overs between the reads and the
    // multiply-add, and each output block takes more inputs while it is in the cache.
    const std::size_t batch = static_cast<std::size_t>(
        std::clamp<std::uint64_t>(budget / 4 / column, 1, std::uint64_t{4} * pool.Size()));
    std::vector<CopyBuffer> inputs;
    for (std::size_t g = 0; g < batch; ++g) {
        inputs.push_back(MakeCopyBuffer(column));
    }
    SliceAccumulator accumulator(pool, m, column);
    const std::size_t inputCount = present.size() + m;
    for (std::uint64_t offset = 0; offset < sliceSize; offset += column) {
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::uint64_t>(column, sliceSize - offset));
        accumulator.Clear();
        for (std::size_t s0 = 0; s0 < inputCount; s0 += batch) {
            const std::size_t taken = std::min(batch, inputCount - s0);
            std::vector<Gf16> factors(taken * m);
            const auto readOne = [&](std::size_t g) {
                const std::size_t s = s0 + g;
                char* buffer = inputs[g].get();
                std::size_t got = 0;
                if (s < present.size()) {
                    const Slice& slice = present[s];
                    const InputFileEntry& entry = files[slice.file];
                    const std::uint64_t start = slice.index * sliceSize + offset;
                    const std::size_t wanted = static_cast<std::size_t>(
                        start < entry.length ? std::min<std::uint64_t>(length, entry.length - start)
                                             : 0);
                    if (wanted != 0) {
                        CFile file;
                        if (!file.Open(folder + entry.name, CFile::modeRead | CFile::noFollow)) {
                            throw CFileException(folder + entry.name,
                                                 CFileException::Operation::Read, errno);
                        }
                        got = ReadWatched(file, start, buffer, wanted, watch);
                        if (got != wanted) {
                            throw CFileException(folder + entry.name,
                                                 CFileException::Operation::Read, EIO);
                        }
                    }
                    // Its share of every rebuilt slice: −Σk inverse[j][k] const^exponent k.
                    for (std::size_t j = 0; j < m; ++j) {
                        Gf16 factor = 0;
                        for (std::size_t k = 0; k < m; ++k) {
                            factor ^= Gf16Multiply(inverse[j * m + k],
                                                   CodeFactor(presentLogs[s], exponents[k]));
                        }
                        factors[g * m + j] = factor;
                    }
                } else {
                    const std::size_t k = s - present.size();
                    CFile file;
                    if (!file.Open(sources[k]->path, CFile::modeRead)) {
                        throw CFileException(sources[k]->path, CFileException::Operation::Read,
                                             errno);
                    }
                    got = ReadWatched(file, sources[k]->dataOffset + offset, buffer, length, watch);
                    if (got != length) {
                        throw CFileException(sources[k]->path, CFileException::Operation::Read,
                                             EIO);
                    }
                    for (std::size_t j = 0; j < m; ++j) {
                        factors[g * m + j] = inverse[j * m + k];
                    }
                }
                std::memset(buffer + got, 0, length - got);
                watch.done += length - got;  // the zeros past a file's end count as read
            };
            RunWatched(pool, taken, readOne, progress, watch, total);
            std::vector<const std::uint8_t*> pointers(taken);
            for (std::size_t g = 0; g < taken; ++g) {
                pointers[g] = reinterpret_cast<const std::uint8_t*>(inputs[g].get());
            }
            // In steps, each told, so a Stop is taken within one (a whole column of one
            // missing slice is 192 MiB): a sixteenth of the column, or less where many slices
            // are rebuilt at once.
            const std::size_t step = std::max<std::size_t>(
                kMultiplyStepAlign,
                std::min<std::size_t>(length / kMultiplySteps,
                                      kMultiplyStepWork / std::max<std::size_t>(taken * m, 1)) /
                    kMultiplyStepAlign * kMultiplyStepAlign);
            for (std::size_t from = 0; from < length; from += step) {
                const std::size_t to = std::min(length, from + step);
                accumulator.Add(pointers, factors, to, from);
                watch.done += static_cast<std::uint64_t>(to - from) * taken;
                Tell(progress, watch, total);
            }
        }
        for (std::size_t j = 0; j < m; ++j) {
            const InputFileEntry& entry = files[missing[j].file];
            const std::uint64_t start = missing[j].index * sliceSize + offset;
            if (start < entry.length && rebuilt[missing[j].file]) {
                const std::size_t put =
                    static_cast<std::size_t>(std::min<std::uint64_t>(length, entry.length - start));
                // In parts, each told: a column's slice is up to 192 MiB.
                for (std::size_t at = 0; at < put; at += kWritePart) {
                    WriteAt(rebuilt[missing[j].file]->File(), start + at,
                            accumulator.Output(j) + at, std::min(kWritePart, put - at));
                    Tell(progress, watch, total);
                }
            }
        }
    }

    // Each rebuilt file must be what the set describes, and what the caller knows of it: all
    // of them checked side by side, and each one's data put on disk while the others are.
    std::vector<std::size_t> made;
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (rebuilt[f]) {
            made.push_back(f);
        }
    }
    std::vector<char> sound(made.size(), 0);
    Watch checkWatch;
    Watch& checked = checking ? checkWatch : watch;
    const auto checkOne = [&](std::size_t i) {
        const std::size_t f = made[i];
        CFile out;
        if (!out.Open(rebuilt[f]->TemporaryPath(), CFile::modeRead)) {
            throw CFileException(rebuilt[f]->TemporaryPath(), CFileException::Operation::Read,
                                 errno);
        }
        CopyBuffer chunk = MakeCopyBuffer(kReadChunk);
        Md5 md5;
        std::uint64_t at = 0;
        while (std::size_t got = ReadAt(out, at, chunk.get(), kReadChunk)) {
            md5.Update(chunk.get(), got);
            at += got;
            checked.done += got;
            if (checked.stopping) {
                return;
            }
        }
        // The caller's check tells of what it reads, so a stop ends it within a chunk too.
        std::uint64_t told = 0;
        const auto read = [&](std::uint64_t bytes) {
            told += bytes;
            checked.done += bytes;
            return !checked.stopping;
        };
        sound[i] = at == files[f].length && md5.Peek() == files[f].md5 &&
                   check(files[f].name, rebuilt[f]->TemporaryPath(), read);
        if (checked.stopping) {
            return;
        }
        checked.done += files[f].length - std::min<std::uint64_t>(told, files[f].length);
        // Commit's own flush then finds the data there. An error is said here: a second flush of
        // the same descriptor, Commit's, would no longer see it.
        if (sound[i] && ::fsync(rebuilt[f]->File().Descriptor()) != 0) {
            throw CFileException(folder + files[f].name, CFileException::Operation::Write, errno);
        }
    };
    if (checking) {
        RunWatched(pool, made.size(), checkOne, checking, checkWatch, checkTotal);
    } else {
        RunWatched(pool, made.size(), checkOne, progress, watch, total);
    }
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (!sound[i]) {
            outcome.failure = {.what = Tr(recovery_text::kRebuiltMismatch),
                               .path = folder + files[made[i]].name};
            return outcome;  // the temporary files go with `rebuilt`
        }
    }
    for (const std::size_t f : made) {
        if (!rebuilt[f]->Commit()) {
            throw CFileException(folder + files[f].name, CFileException::Operation::Write, errno);
        }
        outcome.rebuilt.push_back(files[f].name);
    }
    outcome.repaired = true;
    return outcome;
}

}  // namespace zelto::recovery
