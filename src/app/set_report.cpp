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

std::string SummaryLine(const SetCheckSummary& s) {
    const std::int64_t total = s.sound + s.damaged + s.missing + s.unchecked + s.unreadable;
    if (!s.haveSums && !s.endUnproven.empty() && s.missing == 0 && s.unreadable == 0) {
        return Format(Tr("断片 %1 個があります (最後は %2)。チェックサムファイル (%3) がないため、"
                         "これで全部かどうかも内容も確認できませんでした。"),
                      {Itoa(total), s.endUnproven, s.sumPath});
    }
    if (!s.haveSums) {
        const std::string line =
            s.missing == 0 && s.unreadable == 0
                ? Format(Tr("断片 %1 個がすべてそろっています。"), {Itoa(total)})
            : s.unreadable == 0
                ? Format(Tr("断片 %1 個のうち %2 個がありません。"), {Itoa(total), Itoa(s.missing)})
                : Format(Tr("断片 %1 個のうち なし %2 個、読み込めない %3 個。"),
                         {Itoa(total), Itoa(s.missing), Itoa(s.unreadable)});
        return line +
               Format(Tr("チェックサムファイル (%1) がないため、内容は確認できませんでした。"),
                      {s.sumPath});
    }
    // A join's check file that gives the whole file's digest but not the pieces' (NAME.CRC).
    if (s.wholeSound && s.unchecked != 0 && s.Whole()) {
        return Format(Tr("断片 %1 個をつなげたファイル全体がチェックサムと一致しました。"),
                      {Itoa(total)});
    }
    if (s.sound == total) {
        return s.wholeDamaged
                   ? Format(Tr("断片 %1 個はそれぞれチェックサムと一致しましたが、つなげたファイル"
                               "全体は一致しません。"),
                            {Itoa(total)})
                   : Format(Tr("断片 %1 個すべてがチェックサムと一致しました。"), {Itoa(total)});
    }
    if (s.unreadable != 0) {
        return Format(Tr("断片 %1 個のうち 正常 %2 個、破損 %3 個、なし %4 個、読み込めない %5 個、"
                         "内容未確認 %6 個。"),
                      {Itoa(total), Itoa(s.sound), Itoa(s.damaged), Itoa(s.missing),
                       Itoa(s.unreadable), Itoa(s.unchecked)});
    }
    if (s.unchecked == 0) {
        return Format(Tr("断片 %1 個のうち 正常 %2 個、破損 %3 個、なし %4 個。"),
                      {Itoa(total), Itoa(s.sound), Itoa(s.damaged), Itoa(s.missing)});
    }
    return Format(
        Tr("断片 %1 個のうち 正常 %2 個、破損 %3 個、なし %4 個、内容未確認 %5 個 "
           "(チェックサムファイルに名前がありません)。"),
        {Itoa(total), Itoa(s.sound), Itoa(s.damaged), Itoa(s.missing), Itoa(s.unchecked)});
}

}  // namespace zelto
