/*
 * Builds the Japanese text of a check's result: a line for one piece from its state, and a closing
 * sentence from the counts of the states. Both functions only return strings, without a line end,
 * so printing is left to the caller.
 */
#include "cli/verify_report.h"

#include "platform/numbers.h"

namespace zelto::cli {

std::string PieceLine(const std::string& name, PieceState state) {
    const char* what = "";
    switch (state) {
        case PieceState::Sound:
            what = "正常";
            break;
        case PieceState::Damaged:
            what = "破損 (チェックサムが一致しません)";
            break;
        case PieceState::Missing:
            what = "ありません (または通常のファイルではありません)";
            break;
        case PieceState::Unchecked:
            what = "あり (内容は未確認)";
            break;
        case PieceState::Unreadable:
            what = "読み込めません";
            break;
    }
    return (name.empty() ? "(名前のない行)" : name) + ": " + what;
}

std::string SummaryLine(const SetCheckSummary& s) {
    // The total is the sum of the counts, so a new kind of count must be added here too, or the
    // sound == total test below would overlook it.
    const std::int64_t total = s.sound + s.damaged + s.missing + s.unchecked + s.unreadable;
    std::string line;
    if (!s.haveSums) {
        line = s.missing == 0 && s.unreadable == 0
                   ? "断片 " + Itoa(total) + " 個がすべてそろっています。"
               : s.unreadable == 0
                   ? "断片 " + Itoa(total) + " 個のうち " + Itoa(s.missing) + " 個がありません。"
                   : "断片 " + Itoa(total) + " 個のうち なし " + Itoa(s.missing) +
                         " 個、読み込めない " + Itoa(s.unreadable) + " 個。";
        return line + "チェックサムファイル (" + s.sumPath +
               ") がないため、内容は確認できませんでした。";
    }
    // wholeDamaged is looked at only when every piece matched; otherwise the counts below make up
    // the sentence.
    if (s.sound == total) {
        return s.wholeDamaged
                   ? "断片 " + Itoa(total) +
                         " 個はそれぞれチェックサムと一致しましたが、つなげたファイル全体は"
                         "一致しません。"
                   : "断片 " + Itoa(total) + " 個すべてがチェックサムと一致しました。";
    }
    line = "断片 " + Itoa(total) + " 個のうち 正常 " + Itoa(s.sound) + " 個、破損 " +
           Itoa(s.damaged) + " 個、なし " + Itoa(s.missing) + " 個";
    // This count and the next are named only when not zero: 3 sound, 1 damaged and 1 missing give
    // just "断片 5 個のうち 正常 3 個、破損 1 個、なし 1 個。".
    if (s.unreadable != 0) {
        line += "、読み込めない " + Itoa(s.unreadable) + " 個";
    }
    if (s.unchecked != 0) {
        line +=
            "、内容未確認 " + Itoa(s.unchecked) + " 個 (チェックサムファイルに名前がありません)";
    }
    return line + "。";
}

}  // namespace zelto::cli
