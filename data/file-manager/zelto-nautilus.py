# Zelto in the Nautilus context menu: "Split with Zelto" on any file, "Restore with Zelto" and
# "Verify with Zelto" on a restore list (.zlt). nautilus-python (Debian python3-nautilus) loads it; each item starts
# zelto with the mode and the file.
import os
import subprocess

from gi.repository import GObject, Nautilus


def _japanese(environ=os.environ):
    """The programs' rule: LANGUAGE's first entry, else LC_ALL, LC_MESSAGES, LANG."""
    locale = environ.get("LANGUAGE", "").split(":")[0]
    for name in ("LC_ALL", "LC_MESSAGES", "LANG"):
        if locale:
            break
        locale = environ.get(name, "")
    return locale == "ja" or locale[:3] in ("ja_", "ja.", "ja@")


def _labels(environ=os.environ):
    if _japanese(environ):
        return {"split": "Zeltoで分割", "restore": "Zeltoで復元", "verify": "Zeltoで確認"}
    return {"split": "Split with Zelto", "restore": "Restore with Zelto",
            "verify": "Verify with Zelto"}


def _start(mode, path):
    subprocess.Popen(["zelto", "--" + mode, path], start_new_session=True)


class ZeltoMenuProvider(GObject.GObject, Nautilus.MenuProvider):
    # Nautilus 43 and later pass the files alone, earlier ones the window first.
    def get_file_items(self, *args):
        files = args[-1]
        if len(files) != 1:
            return []
        chosen = files[0]
        location = chosen.get_location()
        path = location.get_path() if location is not None else None
        if path is None or chosen.is_directory():
            return []
        labels = _labels()
        modes = ["split"]
        if path.lower().endswith(".zlt"):
            modes += ["restore", "verify"]
        items = []
        for mode in modes:
            item = Nautilus.MenuItem(name="Zelto::" + mode, label=labels[mode], icon="zelto")
            item.connect("activate", lambda _item, mode=mode: _start(mode, path))
            items.append(item)
        return items
