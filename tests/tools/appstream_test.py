#!/usr/bin/env python3
"""The software centres' entry as it is installed: the metainfo passes
appstreamcli's checks (no network), alone and in a tree beside the desktop
entry and the icons (which finds an entry whose id is not the desktop
entry's name), and every screenshot it names is a picture of the gallery
(docs/gallery, drawn by the game itself, so the entry shows its look of today)."""
import argparse
import pathlib
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def run(command):
    done = subprocess.run(command, capture_output=True, text=True)
    return done.returncode, (done.stdout + done.stderr).strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--appstreamcli", required=True)
    parser.add_argument("--metainfo", required=True, type=pathlib.Path)
    parser.add_argument("--desktop", required=True, type=pathlib.Path)
    parser.add_argument("--icons", required=True, type=pathlib.Path, help="the hicolor icons drawn by the build")
    parser.add_argument("--homepage", required=True)
    parser.add_argument("--source", required=True, type=pathlib.Path)
    args = parser.parse_args()
    faults = []

    code, out = run([args.appstreamcli, "validate", "--no-net", "--pedantic", str(args.metainfo)])
    if code != 0:
        faults.append("appstreamcli validate refuses the metainfo:\n" + out)

    component = ET.parse(args.metainfo).getroot()
    cid = component.findtext("id")
    launchable = component.findtext("launchable[@type='desktop-id']")
    if launchable != args.desktop.name:
        faults.append(f"the metainfo launches {launchable!r}, the desktop entry is {args.desktop.name!r}")
    if args.desktop.name != f"{cid}.desktop":
        faults.append(f"the desktop entry {args.desktop.name!r} is not named after the id {cid!r}")
    if args.metainfo.name != f"{cid}.metainfo.xml":
        faults.append(f"the metainfo {args.metainfo.name!r} is not named after the id {cid!r}")

    with tempfile.TemporaryDirectory() as work:
        share = pathlib.Path(work) / "usr" / "share"
        (share / "metainfo").mkdir(parents=True)
        (share / "applications").mkdir(parents=True)
        shutil.copy(args.metainfo, share / "metainfo")
        shutil.copy(args.desktop, share / "applications")
        shutil.copytree(args.icons, share / "icons" / "hicolor")
        code, out = run([args.appstreamcli, "validate-tree", "--no-net", work])
        if code != 0:
            faults.append("appstreamcli validate-tree refuses the installed entry:\n" + out)

    images = [image.text.strip() for image in component.iter("image")]
    if not images:
        faults.append("the metainfo shows no screenshot")
    for url in images:
        prefix = args.homepage.rstrip("/") + "/"
        if not url.startswith(prefix):
            faults.append(f"screenshot {url} is not under the home page {prefix}")
            continue
        relative = url[len(prefix):]
        if not relative.startswith("docs/gallery/"):
            faults.append(f"screenshot {url} is not one of the gallery's pictures (docs/gallery/)")
            continue
        picture = args.source / relative
        if not picture.is_file() or picture.read_bytes()[:8] != b"\x89PNG\r\n\x1a\n":
            faults.append(f"screenshot {url} is no PNG picture in the source tree ({picture})")

    for fault in faults:
        print("FAULT:", fault)
    if not faults:
        print(f"{cid}: valid, launches {launchable}, {len(images)} screenshot(s) found")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
