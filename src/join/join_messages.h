// The texts of the boxes of a join from a first piece; the restore's own texts serve where the
// two say the same thing.
#pragma once

namespace zelto::join_text {

inline constexpr const char* kNotAFirstPiece =
    "Zltファイルでも、分割されたファイルの最初のファイル (NAME.001、NAME.000、xaa など) でも"
    "ありません。";
inline constexpr const char* kNotTheFirst =
    "最初の分割ファイルではありません。次のファイルから復元してください。";
inline constexpr const char* kFirstMissing =
    "最初の分割ファイルではありません。その前の分割ファイルがありません。次のファイルがありません"
    "。";
// NAME.zelto-unfinished beside the pieces: Zelto's split of them ended early.
inline constexpr const char* kUnfinished =
    "分割が最後まで終わっていないため、分割ファイルがすべてそろっていません。次のファイルが"
    "そう示しています:";
// After a join that no check file proved: the pieces ran out, which need not be the set's end.
inline constexpr const char* kEndUnproven =
    "チェックサムファイルがないため、分割ファイルがこれですべてかどうかは確認できません。最後に"
    "つなげた分割ファイル:";
inline constexpr const char* kGap = "分割ファイルが欠けています。次のファイルがありません。";
inline constexpr const char* kUnequalSizes =
    "分割ファイルの大きさが揃っていません。大きさの違うファイル:";
inline constexpr const char* kFolderUnreadable = "分割ファイルのフォルダーが読めません。";
inline constexpr const char* kMissingPiece =
    "チェックサムファイルに記載された分割ファイルがありません。";
inline constexpr const char* kBadOutputName =
    "チェックサムファイルにある復元先の名前が使えません。";
inline constexpr const char* kSizeDiffers =
    "分割ファイルの合計の大きさがチェックサムファイルと違います。";
inline constexpr const char* kReplaceQuestion = "%1 は既にあります。置き換えますか?";

// Volumes that are not plain byte splits, and the tools that put them together.
inline constexpr const char* kRarVolume =
    "RAR の分割書庫です。unrar x または 7z x で最初の巻から展開してください。";
inline constexpr const char* kSplitZip =
    "分割 ZIP 書庫です。zip -s 0 で 1 つにまとめるか、7z x または unzip で展開してください。";

}  // namespace zelto::join_text
