#!/usr/bin/env bash
# Unpacks the built Debian package into a temporary folder and checks that the unpacked tree
# works on its own: formivex-cli finds the catalogue relative to itself, wherever the tree lies.
#   check-unpacked-package.sh PACKAGE_FOLDER VERSION EXPECTED_JSON APP_ID WITH_GUI(ON|OFF)
set -euo pipefail
folder="$(realpath "$1")"
version="$2"
expected="$(realpath "$3")"
app_id="$4"
with_gui="$5"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

deb="$folder/formivex_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $deb (found: $(ls "$folder"))"

# Control fields: the version, the section, and dependencies computed from the libraries.
[ "$(dpkg-deb -f "$deb" Package)" = formivex ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
[ "$(dpkg-deb -f "$deb" Section)" = science ] || fail "section"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
case "$depends" in *libc6*libstdc++6* | *libstdc++6*libc6*) ;; *) fail "dependencies not computed: $depends" ;; esac
if [ "$with_gui" = ON ]; then
  case "$depends" in *libqt6widgets6*) ;; *) fail "no Qt Widgets dependency: $depends" ;; esac
  case "$depends" in *qt6-qpa-plugins*) ;; *) fail "no Qt platform plugins dependency" ;; esac
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/formivex-package-XXXXXX")"
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/unpacked"

expected_files=(
  usr/bin/formivex-cli
  usr/share/formivex/elements.txt
  usr/share/man/man1/formivex-cli.1.gz
  usr/share/doc/formivex/copyright
)
if [ "$with_gui" = ON ]; then
  expected_files+=(
    usr/bin/formivex
    usr/libexec/formivex/formivex-cli-pdf
    "usr/share/applications/$app_id.desktop"
    "usr/share/metainfo/$app_id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    "usr/share/icons/hicolor/48x48/apps/$app_id.png"
    "usr/share/icons/hicolor/256x256/apps/$app_id.png"
    usr/share/man/man1/formivex.1.gz
  )
fi
for f in "${expected_files[@]}"; do
  [ -f "$work/unpacked/$f" ] || fail "$f is not in the package"
done
if [ "$with_gui" = ON ]; then
  for size in 48 256; do
    png="$work/unpacked/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    # The PNG signature, then width and height (big-endian) in the IHDR chunk.
    [ "$(head -c 4 "$png" | tail -c 3)" = PNG ] || fail "the $size px icon is not a PNG"
    dimensions="$(od -An -tu1 -j16 -N8 "$png" |
      awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')"
    [ "$dimensions" = "${size}x${size}" ] || fail "the $size px icon is $dimensions"
  done
fi
grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
  "$work/unpacked/usr/share/doc/formivex/copyright" || fail "copyright is not in Debian's format"
if [ "$with_gui" = ON ]; then
  # The metadata, its desktop entry and its icons as the software centres see them.
  appstreamcli validate-tree --no-net "$work/unpacked" || fail "appstreamcli validate-tree"
fi

# Run from an empty folder, with the tree moved after unpacking: only the catalogue at
# ../share/formivex, as seen from the program, can be found.
mkdir "$work/empty"
mv "$work/unpacked" "$work/moved"
cli="$work/moved/usr/bin/formivex-cli"
cd "$work/empty"
"$cli" --version
# The version, then the catalogue in use: the one the package carries beside the program.
[ "$("$cli" --version | head -n 1)" = "formivex-cli (Formivex) $version" ] || fail "--version"
[ "$("$cli" --version | sed -n 2p)" = "catalogue: $work/moved/usr/share/formivex/elements.txt" ] ||
  fail "--version names another catalogue"
"$cli" --mass 138.0552 --tolerance 10 --format json >"$work/answer.txt"
diff -u "$expected" "$work/answer.txt" || fail "the unpacked formivex-cli gave another answer"
if [ "$with_gui" = ON ]; then
  # --pdf through the PDF writer in ../libexec/formivex, with an empty profile.
  HOME="$work/empty" XDG_CONFIG_HOME="$work/empty/.config" QT_QPA_PLATFORM=offscreen \
    "$cli" --mass 138.0552 --tolerance 10 --pdf "$work/answer.pdf" || fail "--pdf"
  [ "$(head -c 5 "$work/answer.pdf")" = "%PDF-" ] || fail "--pdf wrote no PDF"
fi

# Without its catalogue the unpacked program says so (it did not use one from elsewhere).
rm "$work/moved/usr/share/formivex/elements.txt"
status=0
"$cli" --list-elements >/dev/null 2>"$work/error.txt" || status=$?
[ "$status" -eq 2 ] || fail "a tree without its catalogue still found one (status $status)"
grep -q "no element catalogue found" "$work/error.txt" || fail "message: $(cat "$work/error.txt")"
echo "The unpacked package works from $work/moved"
