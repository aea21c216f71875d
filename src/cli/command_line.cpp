/*
 * Turns the arguments of one command into a plain struct that the caller can act on. Each parser
 * pairs a table of long options with a lambda. ReadOptions runs the getopt_long loop, passes each
 * option to that lambda and returns the operands, and checks on combinations of options come after
 * the scan. Input that cannot be used leaves as a UsageError with a translated message. For a
 * split or a restore, options that were not given stay nullopt, so ApplyTo lays only the given
 * ones over the stored settings.
 */
#include "cli/command_line.h"

#include <getopt.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <limits>

#include "cli/terminal_text.h"
#include "settings/folder_path.h"
#include "settings/size_names.h"
#include "text/catalogue.h"

namespace zelto::cli {

namespace {

// Kept in 64 bits to serve as a limit for ParseDigits; a value that passes it fits the later cast
// to 32 bits.
constexpr std::int64_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();

// Long options without a short form.
enum LongOnly : int {
    // Starting at 256 keeps these codes clear of the option letters and of the '?' and ':' that
    // getopt_long returns for errors, since all of them arrive through the same int.
    kFirst = 256,
    kParts,
    kZeroPad,
    kNoZeroPad,
    kBat,
    kNoBat,
    kZlt,
    kNoZlt,
    kSha256,
    kNoSha256,
    kSh,
    kNoSh,
    kConfirm,
    kNoConfirm,
    kRemovePieces,
    kKeepPieces,
    kRecovery,
    kFilter,
    kStdout,
    kHelp,
    kVersion,
};

std::string Quoted(std::string_view text) {
    return QuotedName(text);
}

// The folder of -d/--dest, tidied as the pages store it. A name that is there but is no folder
// (a file given by mistake) is said as such, not later as a piece that cannot be created.
std::string FolderOption(std::string_view value) {
    std::string folder = TidyFolder(std::string(value));
    struct stat status;
    // ENOTDIR means that a part of the path used as a folder is something else. Other failures of
    // stat pass, so a folder that does not exist yet is accepted here.
    if (!folder.empty() && ::stat(folder.c_str(), &status) != 0 && errno == ENOTDIR) {
        throw UsageError(
            Format(Tr("-d/--dest に指定した %1 はフォルダではありません。"), {Quoted(value)}));
    }
    return folder;
}

// Digits only, no sign or blanks; nullopt when there are none or the value passes `limit`.
std::optional<std::int64_t> ParseDigits(std::string_view text, std::int64_t limit) {
    // The test for empty text is needed because all_of is true for an empty range, which would
    // make "" read as 0. The lambda takes unsigned char because isdigit is undefined for negative
    // values, which bytes above 127 can be as plain char.
    if (text.empty() ||
        !std::ranges::all_of(text, [](unsigned char c) { return std::isdigit(c); })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text) {
        // The limit is tested after each digit, so the value cannot overflow however long the text
        // is. With a limit of 999, "1000" goes 1, 10, 100, 1000 and is refused at the last digit,
        // while "007" gives 7.
        value = value * 10 + (c - '0');
        if (value > limit) {
            return std::nullopt;
        }
    }
    return value;
}

// Zero is a valid first number, so only a failed parse is refused, unlike in ParsePartCount.
std::int32_t ParseFirstNumber(std::string_view text) {
    std::optional<std::int64_t> value = ParseDigits(text, kMaxInt32);
    if (!value) {
        throw UsageError(Format(
            Tr("最初の番号 %1 が正しくありません。0 から 2147483647 までの数を指定してください。"),
            {Quoted(text)}));
    }
    return static_cast<std::int32_t>(*value);
}

// Zero is refused because a cutParts of 0 is what -b stores to set a count aside.
std::int32_t ParsePartCount(std::string_view text) {
    std::optional<std::int64_t> value = ParseDigits(text, kMaxInt32);
    if (!value || *value == 0) {
        throw UsageError(Format(
            Tr("分割数 %1 が正しくありません。1 から 2147483647 までの数を指定してください。"),
            {Quoted(text)}));
    }
    return static_cast<std::int32_t>(*value);
}

// Runs getopt_long over one command's arguments and hands each option to `take`; the operands
// that remain are returned in order.
template <typename Take>
std::vector<std::string> ReadOptions(int argc, char** argv, const char* shortOptions,
                                     const option* longOptions, Take take) {
    optind = 0;  // a fresh scan (glibc's way to start over)
    opterr = 0;  // our own messages, in the program's language
    for (;;) {
        // The option strings of the callers begin with ':' (after the '+' for settings), which
        // makes getopt_long return ':' for a missing value and keep '?' for the other errors.
        int code = getopt_long(argc, argv, shortOptions, longOptions, nullptr);
        if (code == -1) {
            break;
        }
        const std::string given = argv[optind - 1];
        if (code == '?') {
            // A nonzero optopt alone does not prove a short option: for "--zero-pad=1", a value
            // where none is allowed, glibc sets it to the option's code, 258, which is no letter.
            // The test for "--" makes the message quote the word as it was typed.
            bool shortOption = optopt != 0 && !given.starts_with("--");
            throw UsageError(
                Format(Tr("不明なオプション %1 です。"),
                       {Quoted(shortOption ? std::string("-") + char(optopt) : given)}));
        }
        // A value can be missing only at the end of the line, since otherwise the next word is
        // taken as the value. The last word read is therefore the one that holds the option.
        if (code == ':') {
            throw UsageError(Format(Tr("オプション %1 には値が必要です。"), {Quoted(given)}));
        }
        // optarg is null for an option without a value, and a string_view must not be built from a
        // null pointer. The view points into argv, so it stays valid after the scan.
        take(code, optarg ? std::string_view(optarg) : std::string_view());
    }
    // Unless the option string starts with '+', getopt_long moves operands behind the options, so
    // "FILE -q" and "-q FILE" both leave FILE here. The command's name in argv[0] is skipped as a
    // program's name would be.
    return std::vector<std::string>(argv + optind, argv + argc);
}

// The one file a job command works on; `missing` says that none was given.
std::string SingleOperand(const std::vector<std::string>& operands, const char* missing) {
    // `missing` is passed as the untranslated catalogue text and goes through Tr only when it is
    // needed.
    if (operands.empty()) {
        throw UsageError(Tr(missing));
    }
    if (operands.size() > 1) {
        throw UsageError(Format(Tr("余分な引数 %1 があります。"), {Quoted(operands[1])}));
    }
    return operands.front();
}

// The result tells whether the code was used up here. The lambdas of the job commands ask this
// first and handle only what it leaves.
bool TakeRunFlag(int code, RunFlags& flags) {
    switch (code) {
        case 'y':
            flags.assumeYes = true;
            return true;
        case 'q':
            flags.quiet = true;
            return true;
        case 'h':
        case kHelp:
            flags.help = true;
            return true;
        case kVersion:
            flags.version = true;
            return true;
        default:
            return false;
    }
}

}  // namespace

// A given 0 counts as given: --no-bat holds 0 and replaces a stored 1, while nullopt keeps the
// stored value. The filter and the standard input flag have no place in the options, so the caller
// must copy them into the request itself.
void SplitCommand::ApplyTo(SplitOptions& options) const {
    options.cutPath = cutPath.value_or(options.cutPath);
    options.cutSize = cutSize.value_or(options.cutSize);
    options.firstExt = firstExt.value_or(options.firstExt);
    options.extZero = extZero.value_or(options.extZero);
    options.message = message.value_or(options.message);
    options.batFile = batFile.value_or(options.batFile);
    options.zltFile = zltFile.value_or(options.zltFile);
    options.sumFile = sumFile.value_or(options.sumFile);
    options.shFile = shFile.value_or(options.shFile);
    options.recovery = recovery.value_or(options.recovery);
    options.cutParts = cutParts.value_or(options.cutParts);
}

// toStandardOutput is not among these options; the caller hands it to the request.
void RestoreCommand::ApplyTo(RestoreOptions& options) const {
    options.pastePath = pastePath.value_or(options.pastePath);
    options.message = message.value_or(options.message);
    options.removePieces = removePieces.value_or(options.removePieces);
}

// When an option is repeated, the last one wins, so "--bat --no-bat" ends as 0. Rows of the table
// that carry a letter reach the same case as the short option.
SplitCommand ParseSplitCommand(int argc, char** argv) {
    static const option longOptions[] = {
        {"size", required_argument, nullptr, 'b'},
        {"dest", required_argument, nullptr, 'd'},
        {"first", required_argument, nullptr, kFirst},
        {"parts", required_argument, nullptr, kParts},
        {"zero-pad", no_argument, nullptr, kZeroPad},
        {"no-zero-pad", no_argument, nullptr, kNoZeroPad},
        {"bat", no_argument, nullptr, kBat},
        {"no-bat", no_argument, nullptr, kNoBat},
        {"zlt", no_argument, nullptr, kZlt},
        {"no-zlt", no_argument, nullptr, kNoZlt},
        {"sha256", no_argument, nullptr, kSha256},
        {"no-sha256", no_argument, nullptr, kNoSha256},
        {"sh", no_argument, nullptr, kSh},
        {"no-sh", no_argument, nullptr, kNoSh},
        {"confirm", no_argument, nullptr, kConfirm},
        {"no-confirm", no_argument, nullptr, kNoConfirm},
        {"recovery", required_argument, nullptr, kRecovery},
        {"filter", required_argument, nullptr, kFilter},
        {"yes", no_argument, nullptr, 'y'},
        {"quiet", no_argument, nullptr, 'q'},
        {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersion},
        {nullptr, 0, nullptr, 0},
    };
    SplitCommand command;
    // cutParts cannot show whether both options were given, because -b writes 0 into it: "--parts
    // 4 -b 1000" leaves 0 and "-b 1000 --parts 4" leaves 4. These flags catch the clash in either
    // order.
    bool sizeGiven = false, partsGiven = false;
    auto take = [&](int code, std::string_view value) {
        if (TakeRunFlag(code, command.flags)) {
            return;
        }
        switch (code) {
            case 'b':
                command.cutSize = ParsePieceSize(value);
                command.cutParts = 0;  // a size given wins over a stored count
                sizeGiven = true;
                break;
            case kParts:
                command.cutParts = ParsePartCount(value);
                partsGiven = true;
                break;
            case 'd':
                command.cutPath = FolderOption(value);
                break;
            case kFirst:
                command.firstExt = ParseFirstNumber(value);
                break;
            // ExtZero counts the other way round: 1 means numbers without leading zeros.
            case kZeroPad:
                command.extZero = 0;
                break;
            case kNoZeroPad:
                command.extZero = 1;
                break;
            case kBat:
            case kNoBat:
                command.batFile = code == kBat ? 1 : 0;
                break;
            case kZlt:
            case kNoZlt:
                command.zltFile = code == kZlt ? 1 : 0;
                break;
            case kSha256:
            case kNoSha256:
                command.sumFile = code == kSha256 ? 1 : 0;
                break;
            case kSh:
            case kNoSh:
                command.shFile = code == kSh ? 1 : 0;
                break;
            case kConfirm:
            case kNoConfirm:
                command.message = code == kConfirm ? 1 : 0;
                break;
            case kFilter:
                // An empty command would look the same as no --filter at all, since the field is
                // empty by default.
                if (value.empty()) {
                    throw UsageError(Tr("--filter にはコマンドを指定してください。"));
                }
                command.filter = std::string(value);
                break;
            case kRecovery: {
                // Zero is kept as a real answer: it overrides a stored number of recovery files,
                // whereas leaving the option out keeps that number.
                std::optional<std::int64_t> count = ParseDigits(value, 999);
                if (!count) {
                    throw UsageError(
                        Format(Tr("回復用ファイルの数 %1 が正しくありません。0 (作らない) から 999 "
                                  "までの数を指定してください。"),
                               {Quoted(value)}));
                }
                command.recovery = static_cast<std::int32_t>(*count);
                break;
            }
        }
    };
    std::vector<std::string> operands = ReadOptions(argc, argv, ":b:d:yqh", longOptions, take);
    if (sizeGiven && partsGiven) {
        throw UsageError(Tr("-b/--size と --parts は一緒に指定できません。"));
    }
    // Help and version need no file, so the operands are left unchecked for them. Errors in the
    // options themselves have already been thrown by now.
    if (!command.flags.help && !command.flags.version) {
        // "- NAME": standard input, split into a set called NAME. A lone "-" is still the file
        // of that name, as it always was.
        if (operands.size() == 2 && operands.front() == "-") {
            if (partsGiven) {
                throw UsageError(
                    Tr("標準入力は大きさが分からないため、--parts では分割できません。"
                       "-b/--size を指定してください。"));
            }
            command.fromStandardInput = true;
            // With "-" gone, one operand is left for SingleOperand: "-b 1M - data" gives the input
            // "data". Three operands such as "- a b" do not come here, and "a" is then reported as
            // the extra one.
            operands.erase(operands.begin());
        }
        command.input = SingleOperand(operands, "分割するファイルが指定されていません。");
    }
    return command;
}

RestoreCommand ParseRestoreCommand(int argc, char** argv) {
    static const option longOptions[] = {
        {"dest", required_argument, nullptr, 'd'},
        {"remove-pieces", no_argument, nullptr, kRemovePieces},
        {"keep-pieces", no_argument, nullptr, kKeepPieces},
        {"stdout", no_argument, nullptr, kStdout},
        {"confirm", no_argument, nullptr, kConfirm},
        {"no-confirm", no_argument, nullptr, kNoConfirm},
        {"yes", no_argument, nullptr, 'y'},
        {"quiet", no_argument, nullptr, 'q'},
        {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersion},
        {nullptr, 0, nullptr, 0},
    };
    RestoreCommand command;
    auto take = [&](int code, std::string_view value) {
        if (TakeRunFlag(code, command.flags)) {
            return;
        }
        switch (code) {
            case 'd':
                command.pastePath = FolderOption(value);
                break;
            case kRemovePieces:
            case kKeepPieces:
                command.removePieces = code == kRemovePieces ? 1 : 0;
                break;
            case kStdout:
                command.toStandardOutput = true;
                break;
            case kConfirm:
            case kNoConfirm:
                command.message = code == kConfirm ? 1 : 0;
                break;
        }
    };
    std::vector<std::string> operands = ReadOptions(argc, argv, ":d:yqh", longOptions, take);
    // An empty optional never equals 1, so this refuses only a removal asked for on this line.
    // --keep-pieces goes with --stdout, and so does --remove-pieces when a later --keep-pieces has
    // set it to 0.
    if (command.toStandardOutput && command.removePieces == 1) {
        throw UsageError(Tr("--stdout と --remove-pieces は一緒に指定できません。"));
    }
    if (!command.flags.help && !command.flags.version) {
        command.list = SingleOperand(operands, "復元リストファイルが指定されていません。");
    }
    return command;
}

// Serves both verify and repair. There is no ApplyTo for this struct; the caller merges the
// folder, the one setting it can override.
SetCommand ParseSetCommand(int argc, char** argv) {
    static const option longOptions[] = {
        {"dest", required_argument, nullptr, 'd'},   {"yes", no_argument, nullptr, 'y'},
        {"quiet", no_argument, nullptr, 'q'},        {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersion}, {nullptr, 0, nullptr, 0},
    };
    SetCommand command;
    auto take = [&](int code, std::string_view value) {
        if (!TakeRunFlag(code, command.flags) && code == 'd') {
            command.pastePath = FolderOption(value);
        }
    };
    std::vector<std::string> operands = ReadOptions(argc, argv, ":d:yqh", longOptions, take);
    if (!command.flags.help && !command.flags.version) {
        command.list = SingleOperand(operands, "復元リストファイルが指定されていません。");
    }
    return command;
}

SettingsCommand ParseSettingsCommand(int argc, char** argv) {
    static const option longOptions[] = {
        {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersion},
        {nullptr, 0, nullptr, 0},
    };
    // The scan knows just three codes, 'h', kHelp and kVersion, so whatever is not the version is
    // a request for help.
    SettingsCommand command;
    // '+': stop at the first operand, so "set" and its assignments are read as they stand.
    std::vector<std::string> operands =
        ReadOptions(argc, argv, "+:h", longOptions, [&](int code, std::string_view) {
            (code == kVersion ? command.version : command.help) = true;
        });
    if (command.help || command.version) {
        return command;
    }
    // No operand at all means the same as "show". This test must come first, because the next one
    // reads operands.front().
    if (operands.empty() || operands.front() == "show") {
        if (operands.size() > 1) {
            throw UsageError(
                Format(Tr("settings show に余分な引数 %1 があります。"), {Quoted(operands[1])}));
        }
        return command;
    }
    if (operands.front() != "set") {
        throw UsageError(Format(Tr("settings のサブコマンド %1 は使えません (show か set)。"),
                                {Quoted(operands.front())}));
    }
    command.set = true;
    // Skips the word "set". The NAME=VALUE form is not checked here, only that there is at least
    // one assignment.
    command.assignments.assign(operands.begin() + 1, operands.end());
    if (command.assignments.empty()) {
        throw UsageError(Tr("settings set には NAME=VALUE を 1 つ以上指定してください。"));
    }
    return command;
}

// Names must match exactly, in lower case. A new command has to be added both here and to the
// table in main.cpp that runs them.
bool IsCommand(std::string_view name) {
    for (std::string_view command : {"split", "restore", "verify", "repair", "settings"}) {
        if (name == command) {
            return true;
        }
    }
    return false;
}

// Returns the error instead of throwing it, so the caller decides; Run throws it. An empty
// argument gets the same message as none.
UsageError UnknownCommand(std::string_view given) {
    if (given.empty()) {
        return UsageError(Tr("コマンドが指定されていません。"));
    }
    if (given.starts_with("-")) {
        return UsageError(Format(Tr("不明なオプション %1 です。"), {Quoted(given)}));
    }
    return UsageError(Format(Tr("不明なコマンド %1 です。"), {Quoted(given)}));
}

std::int64_t ParsePieceSize(std::string_view text) {
    const std::optional<std::int64_t> size = SizeFromText(text);
    // The null test must stay first, as the others read the value. The upper limit is also written
    // out in the message, so a change of kLargestPieceSize has to be made in both.
    if (!size || *size < 1 || *size > kLargestPieceSize) {
        throw UsageError(Format(
            Tr("分割サイズ %1 が正しくありません。1 から 1099511627776 までのバイト数 (K, M, G, T "
               "または KiB, MiB, GiB, TiB を付けると 1024 倍単位、KB, MB, GB, TB を付けると 1000 "
               "倍単位)、640KByte, 1.25MByte, 1.44MByte, 230MByte、または fat32, dvd, cd, mail "
               "を指定してください。"),
            {Quoted(text)}));
    }
    return *size;
}

}  // namespace zelto::cli
