#!/usr/bin/env python3
"""Makes the page that opens from a file:// URL: one HTML file holding its style, the core with its
wasm inside, and the page's modules, since a browser fetches neither a module nor a wasm file
beside a page opened from the disk. Its Content-Security-Policy allows exactly the inline style
and scripts it holds, by their hashes, and no request at all."""

import argparse
import base64
import hashlib
import pathlib
import re

# The page's modules in the order their names are used; each one's imports name the ones before.
MODULES = ["core_bridge.js", "save_file.js", "page.js"]


def source_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def inline_module(text):
    # The modules become one script: their imports are the names defined above them.
    text = re.sub(r"^import .*?;\n", "", text, flags=re.M | re.S)
    return re.sub(r"^export ", "", text, flags=re.M)


def guarded(text):
    if "</script" in text.lower() or "</style" in text.lower():
        raise SystemExit("single_file_page: a source holds a closing tag and cannot be inlined")
    return text


def main():
    arguments = argparse.ArgumentParser(description=__doc__)
    arguments.add_argument("--page", required=True, type=pathlib.Path)
    arguments.add_argument("--core", required=True, type=pathlib.Path)
    arguments.add_argument("--icon", required=True, type=pathlib.Path)
    arguments.add_argument("--output", required=True, type=pathlib.Path)
    given = arguments.parse_args()

    html = (given.page / "index.html").read_text()
    style = guarded((given.page / "page.css").read_text())
    core = guarded(given.core.read_text())
    page = guarded("\n".join(inline_module((given.page / name).read_text()) for name in MODULES))

    icon = "data:image/svg+xml;base64," + base64.b64encode(given.icon.read_bytes()).decode()
    policy = (
        "default-src 'none'; "
        f"script-src {source_hash(core)} {source_hash(page)} 'wasm-unsafe-eval'; "
        f"style-src {source_hash(style)}; "
        "img-src data:; "
        "connect-src data:; "
        "base-uri 'none'; form-action 'none'"
    )
    # Nothing is fetched beside the one file.
    html = re.sub(r'<link rel="(?:module)?preload"[^>]*>\n', "", html)
    replacements = {
        r'<meta http-equiv="Content-Security-Policy" content="[^"]*">':
            f'<meta http-equiv="Content-Security-Policy" content="{policy}">',
        r'<link rel="icon" href="icon.svg">': f'<link rel="icon" href="{icon}">',
        r'<link rel="stylesheet" href="page.css">': f"<style>{style}</style>",
        r'<script type="module" src="page.js"></script>':
            f"<script>{core}</script>\n<script type=\"module\">{page}</script>",
    }
    for pattern, replacement in replacements.items():
        html, count = re.subn(pattern, lambda _: replacement, html)
        if count != 1:
            raise SystemExit(f"single_file_page: index.html has no {pattern}")
    given.output.write_text(html)


if __name__ == "__main__":
    main()
