// The application: one Qt application whose only event loop is the main dialog's modal run.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace zelto::gui {

class CSplitApp {
  public:
    // The program's arguments after its own name, and after the mode when one comes first,
    // joined with one blank: the initial input, taken unchanged, but for a "--" next, which only
    // says that what follows is no option. After a mode, one file:/// URI is its local file.
    static QString CommandLineText(const QStringList& arguments);
    // The same input as the bytes the program was given: a name that is no valid UTF-8 (an
    // archive's Latin-1 name) has no exact text, and is opened by these bytes while the box
    // shows it unchanged.
    static std::string CommandLineBytes(int argc, char** argv);

    // kModeSplit for a first argument `--split`, kModeRestore for `--restore` and `--verify`,
    // else nullopt.
    static std::optional<int> CommandLineMode(const QStringList& arguments);
    // True for a first argument `--verify`: the main dialog opens the verify window at once.
    static bool CommandLineVerifies(const QStringList& arguments);

    // Makes Qt's own dialogs and menus (file and folder browsers, the box's editing menu) speak
    // Japanese like the rest of the program; used in Japanese only. False when Qt's
    // translations are not installed.
    static bool InstallQtTranslations();

    // Makes the dialog font the application's, so message boxes, menus, the help window and the
    // file dialogs match the dialogs instead of falling back to a fixed-pitch face.
    static void UseDialogFont();

    // What the application sets up before its first window: Qt's translations, the font, the
    // icon and the desktop entry's name.
    static void Prepare();

    // Shows the main dialog until it is closed; the program's exit status.
    // Qt reads none of the arguments: they are all the input box's.
    static int Run(int argc, char** argv);
};

}  // namespace zelto::gui
