/*
 * Puts the outcome of a set check into words: a line for one piece, and a summary built from the
 * counts of the whole set. The summary is a chain of early returns from the special cases to the
 * general one, so each test relies on those above it having failed. The wording goes through the
 * catalogue, which TrCount also gives a form for one piece and a form for several.
 */
#include "app/set_report.h"

#include "platform/numbers.h"
#include "text/catalogue.h"

namespace zelto {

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
    return (name.empty() ? std::string(Tr("(名前のない行)")) : name) + ": " + Tr(what);
}

std::string SummaryLine(const SetCheckSummary& s, bool recoveryChecks) {
    // The five states are counted apart and a piece belongs to one of them, so their sum is the
    // size of the set: 3 sound, 1 damaged and 1 missing make 5.
    const std::int64_t total = s.sound + s.damaged + s.missing + s.unchecked + s.unreadable;
    const std::string n = Itoa(total);
    // This has to come before the general case without sums, which would otherwise claim that the
    // set is complete although its last piece is not proven to be the end.
    if (!s.haveSums && !s.endUnproven.empty() && s.missing == 0 && s.unreadable == 0) {
        // The form for one piece has its 1 written out and skips %1, but the total is still passed
        // first so that %2 and %3 mean the same in both forms.
        return Format(
            TrCount(total,
                    "断片 1 個があります (最後は %2)。チェックサムファイル (%3) がないため、"
                    "これで全部かどうかも内容も確認できませんでした。",
                    "断片 %1 個があります (最後は %2)。チェックサムファイル (%3) がないため、"
                    "これで全部かどうかも内容も確認できませんでした。"),
            {Itoa(total), s.endUnproven, s.sumPath});
    }
    // Without sums only presence can be told. With 5 pieces, 2 of them missing and none
    // unreadable, the second form says 2 of 5; any unreadable piece selects the third, which gives
    // both counts.
    if (!s.haveSums) {
        const std::string line =
            s.missing == 0 && s.unreadable == 0
                ? Format(TrCount(total, "断片 1 個がすべてそろっています。",
                                 "断片 %1 個がすべてそろっています。"),
                         {n})
            : s.unreadable == 0
                ? Format(TrCount(total, "断片 1 個のうち 1 個がありません。",
                                 "断片 %1 個のうち %2 個がありません。"),
                         {n, Itoa(s.missing)})
                : Format(TrCount(total, "断片 1 個のうち なし %2 個、読み込めない %3 個。",
                                 "断片 %1 個のうち なし %2 個、読み込めない %3 個。"),
                         {n, Itoa(s.missing), Itoa(s.unreadable)});
        // With recovery files their word on the contents follows: the line does not say first
        // that nothing checked them.
        return line +
               Format(
                   recoveryChecks
                       ? Tr("チェックサムファイル (%1) はありません。内容は回復用ファイルで"
                            "確かめます。")
                       : Tr("チェックサムファイル (%1) がないため、内容は確認できませんでした。"),
                   {s.sumPath});
    }
    // A join's check file that gives the whole file's digest but not the pieces' (NAME.CRC).
    if (s.wholeSound && s.unchecked != 0 && s.Whole()) {
        return Format(
            TrCount(total, "断片 1 個をつなげたファイル全体がチェックサムと一致しました。",
                    "断片 %1 個をつなげたファイル全体がチェックサムと一致しました。"),
            {n});
    }
    // Matching pieces can still join into a file that does not match, so wholeDamaged is asked
    // here too, before success is reported.
    if (s.sound == total) {
        return s.wholeDamaged
                   ? Format(TrCount(total,
                                    "断片 1 個はそれぞれチェックサムと一致しましたが、つなげた"
                                    "ファイル全体は一致しません。",
                                    "断片 %1 個はそれぞれチェックサムと一致しましたが、つなげた"
                                    "ファイル全体は一致しません。"),
                            {n})
                   : Format(TrCount(total, "断片 1 個すべてがチェックサムと一致しました。",
                                    "断片 %1 個すべてがチェックサムと一致しました。"),
                            {n});
    }
    // Pieces no digest of their own checks (a .CRC), which together do not make the whole.
    if (s.wholeDamaged) {
        return Format(TrCount(total,
                              "断片 1 個をつなげたファイル全体がチェックサムと一致しません "
                              "(どの断片が壊れているかはわかりません)。",
                              "断片 %1 個をつなげたファイル全体がチェックサムと一致しません "
                              "(どの断片が壊れているかはわかりません)。"),
                      {n});
    }
    // From here on at least one piece is not sound. Unreadable pieces bring in the longest form,
    // with all five counts, zeros included.
    if (s.unreadable != 0) {
        return Format(TrCount(total,
                              "断片 1 個のうち 正常 %2 個、破損 %3 個、なし %4 個、読み込めない "
                              "%5 個、内容未確認 %6 個。",
                              "断片 %1 個のうち 正常 %2 個、破損 %3 個、なし %4 個、読み込めない "
                              "%5 個、内容未確認 %6 個。"),
                      {n, Itoa(s.sound), Itoa(s.damaged), Itoa(s.missing), Itoa(s.unreadable),
                       Itoa(s.unchecked)});
    }
    if (s.unchecked == 0) {
        return Format(TrCount(total, "断片 1 個のうち 正常 %2 個、破損 %3 個、なし %4 個。",
                              "断片 %1 個のうち 正常 %2 個、破損 %3 個、なし %4 個。"),
                      {n, Itoa(s.sound), Itoa(s.damaged), Itoa(s.missing)});
    }
    // What remains has no unreadable piece and at least one unchecked: 3 sound, 1 damaged, 0
    // missing and 1 unchecked are reported out of 5.
    return Format(TrCount(total,
                          "断片 1 個のうち 正常 %2 個、破損 %3 個、なし %4 個、内容未確認 %5 個 "
                          "(チェックサムファイルに名前がありません)。",
                          "断片 %1 個のうち 正常 %2 個、破損 %3 個、なし %4 個、内容未確認 %5 個 "
                          "(チェックサムファイルに名前がありません)。"),
                  {n, Itoa(s.sound), Itoa(s.damaged), Itoa(s.missing), Itoa(s.unchecked)});
}

}  // namespace zelto
