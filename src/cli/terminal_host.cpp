/*
 * Puts messages and yes/no questions on stderr and report lines on stdout, sharing one status line
 * with the progress bar. Each public method that prints wipes that line first, and the progress
 * view handed out draws on the same one. A question goes from MessageBox to Ask, which echoes a
 * yes, throws NoAnswerError, or repeats the prompt until ParseYesNo understands the reply.
 */
#include "cli/terminal_host.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>

#include "cli/failure_line.h"
#include "cli/interrupt.h"
#include "cli/terminal_progress_view.h"
#include "cli/terminal_text.h"
#include "platform/blanks.h"
#include "text/catalogue.h"

namespace zelto::cli {

namespace {

constexpr const char* kPromptSuffix = " [y/n] ";
constexpr const char* kReplyHint = "y (はい) か n (いいえ) で答えてください。";
constexpr const char* kNoTerminal =
    "質問に答える端末がありません。すべての質問に「はい」と答えるには -y (--yes) を付けて"
    "ください。";
// Replies taken in either language.
constexpr const char* kJapaneseYes = "はい";   // untranslated: a reply
constexpr const char* kJapaneseNo = "いいえ";  // untranslated: a reply
constexpr const char* kNoReply = "質問への答えがないまま入力が終わりました。";

}  // namespace

std::optional<bool> ParseYesNo(std::string_view reply) {
    std::string word(TrimBlanks(reply));
    // The lambda takes unsigned char because std::tolower is undefined for the negative values a
    // plain char can hold, and the UTF-8 bytes of はい can be such values.
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (word == "y" || word == "yes" || word == kJapaneseYes) {
        return true;
    }
    if (word == "n" || word == "no" || word == kJapaneseNo) {
        return false;
    }
    return std::nullopt;
}

TerminalHost::TerminalHost(bool assumeYes, bool quiet)
    : m_assumeYes(assumeYes), m_line(!quiet && ::isatty(STDERR_FILENO) == 1) {}

Answer TerminalHost::MessageBox(const std::string& text, Buttons buttons) {
    m_line.Clear();
    if (buttons == Buttons::Ok) {
        PrintErr(text + "\n");
        return Answer::Ok;
    }
    return Ask(text);
}

void TerminalHost::ShowFailure(const Failure& failure) {
    m_line.Clear();
    PrintErr(FailureLine(failure) + "\n");
}

Answer TerminalHost::Ask(const std::string& text) {
    QuestionScope asking;
    const std::string prompt = text + kPromptSuffix;
    // Tested before the terminal check below, so that assumeYes also works with stdin redirected.
    if (m_assumeYes) {
        // Echoed with its answer, so a log of the run reads like the boxes did.
        PrintErr(prompt + "y\n");
        return Answer::Yes;
    }
    if (::isatty(STDIN_FILENO) != 1) {
        PrintErr(prompt + "\n");
        throw NoAnswerError(Tr(kNoTerminal));
    }
    for (;;) {
        PrintErr(prompt);
        std::string reply;
        if (!std::getline(std::cin, reply)) {
            PrintErr("\n");
            throw NoAnswerError(Tr(kNoReply));
        }
        // The condition tests whether the reply was understood, not what it said: "n" gives an
        // optional holding false, which still enters the branch and returns Answer::No.
        if (std::optional<bool> yes = ParseYesNo(reply)) {
            return *yes ? Answer::Yes : Answer::No;
        }
        PrintErr(std::string(Tr(kReplyHint)) + "\n");
    }
}

void TerminalHost::PrintReportLine(const std::string& line) {
    m_line.Clear();
    std::printf("%s\n", line.c_str());
    // In order with the bar and the boxes on stderr, when both are the terminal.
    std::fflush(stdout);
}

std::unique_ptr<ProgressView> TerminalHost::CreateProgressView() {
    // The view keeps a reference to m_line, so it must be destroyed before this host.
    return std::make_unique<TerminalProgressView>(m_line);
}

}  // namespace zelto::cli
