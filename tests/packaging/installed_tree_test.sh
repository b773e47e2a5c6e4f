#!/usr/bin/env bash
# Installs the build into a staging root (or unpacks the Debian package there)
# and checks the installation: its file list, the desktop entry and AppStream
# metadata (by their validators), the manual pages, and the installed headless
# reader on the installed sample with the whole tree read-only: the menu cache
# must go to the user's cache folder and nothing may be written into the tree.
# Builds nothing.
#   installed_tree_test.sh BUILD_DIR CMAKE app|noapp
#   installed_tree_test.sh --deb build/zelvaran_<version>_<arch>.deb
# Exit status 77 (skipped) when the packaging tools are missing.
set -euo pipefail
if [[ $1 == --deb ]]; then
  deb=$(realpath "$2")
  with_app=app
else
  build=$1
  cmake=$2
  with_app=$3
fi

for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is missing (tools/install-deps.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
cleanup() {
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The tree as the package has it.
root=$work/root
if [[ -n ${deb:-} ]]; then
  dpkg -x "$deb" "$root" || fail "dpkg -x $deb"
else
  DESTDIR=$root "$cmake" --install "$build" --prefix /usr >"$work/install.log" ||
    { cat "$work/install.log"; fail "cmake --install"; }
fi

expected=(
  usr/bin/zelvaran-render
  usr/libexec/zelvaran/zelvaran-jet-reader
  usr/share/zelvaran/info.dat
  usr/share/zelvaran/c_config.js
  usr/share/zelvaran/c_smartmenus.js
  usr/share/zelvaran/images/folder.gif
  usr/share/zelvaran/images/sep.gif
  usr/share/zelvaran/fonts.conf
  usr/share/applications/org.example.zelvaran.desktop
  usr/share/metainfo/org.example.zelvaran.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/zelvaran.svg
  usr/share/man/man1/zelvaran.1.gz
  usr/share/man/man1/zelvaran-render.1.gz
  usr/share/doc/zelvaran/copyright
)
for size in 16 22 24 32 48 64 128 256 512; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/zelvaran.png")
done
[[ $with_app == app ]] && expected+=(usr/bin/zelvaran usr/bin/zelvaran-window)
for path in "${expected[@]}"; do
  [[ -f $root/$path && -s $root/$path ]] || fail "$path is not installed"
done
for program in usr/bin/zelvaran-render usr/libexec/zelvaran/zelvaran-jet-reader \
  $([[ $with_app == app ]] && echo usr/bin/zelvaran usr/bin/zelvaran-window); do
  [[ -x $root/$program ]] || fail "$program is not executable"
done
if find "$root" -name '_M*.html' | grep -q .; then fail "a menu cache is installed"; fi

desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
if command -v man >/dev/null; then
  for page in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "$page: $warnings"
  done
fi

# The reader runs as an ordinary user, for whom read-only means read-only:
# root may write anywhere, so as root it runs as nobody where it can.
run_as=()
user_dir=$work/user
mkdir -p "$user_dir"
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null; then
  run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 0755 "$work"
  chown 65534:65534 "$user_dir"
fi
as_user() { "${run_as[@]}" "$@"; }
as_user mkdir -m 0700 "$user_dir/run" "$user_dir/home"
reader() {
  as_user env -i PATH=/usr/bin:/bin HOME="$user_dir/home" XDG_RUNTIME_DIR="$user_dir/run" \
    XDG_CACHE_HOME="$user_dir/cache" XDG_DATA_HOME="$user_dir/data" \
    "$root/usr/bin/zelvaran-render" "$@"
}
actions='[{"activate":{}}, {"navigate":"?id=7"}, {"search":{"term":"الله","exact":false,"group":-1}}]'

# Every state line is free of errors and shows a page.
check_output() {
  local output=$1 what=$2
  [[ $(grep -c '"address"' <<<"$output") -eq 3 ]] || fail "$what: three states expected: $output"
  if grep -q '"error":"' <<<"$output"; then fail "$what: $output"; fi
  grep -q '"content":"<' <<<"$output" || fail "$what: no content: $output"
}

chmod -R a-w "$root"
listing() { find "$root" -printf '%p %s %T@ %m\n' | sort; }
before=$(listing)

# No catalogue given: the search ends at the installed sample, whose menu
# goes to the user's cache; the pages take their scripts from share/zelvaran.
output=$(reader <<<"$actions") || fail "zelvaran-render on the installed sample: $output"
check_output "$output" "installed sample"
shopt -s nullglob
caches=("$user_dir"/cache/zelvaran/_M-*.html)
[[ ${#caches[@]} -eq 1 && -s ${caches[0]} ]] || fail "no menu cache in $user_dir/cache/zelvaran"
pages=("$user_dir"/run/zelvaran/*.html)
[[ ${#pages[@]} -eq 0 ]] || fail "the reader left its page file: ${pages[*]}"
as_user touch "$user_dir/run/start.html"
reader --page-file "$user_dir/run/start.html" <<<"$actions" >/dev/null || fail "--page-file"
grep -q "src=\"$root/usr/share/zelvaran/c_smartmenus.js\"" "$user_dir/run/start.html" ||
  fail "the start page does not take its scripts from the installed data folder"
[[ $(listing) == "$before" ]] || fail "the reader wrote into the installed tree"
# What the reader keeps (its last place) goes to the user's data folder.
[[ -s $user_dir/data/zelvaran/reading.sqlite ]] || fail "no reading store in $user_dir/data/zelvaran"

# A catalogue of the user's in a folder that cannot be written (not the
# installation's): its menu goes to the cache too, under its own name.
if [[ ${#run_as[@]} -gt 0 || $(id -u) -ne 0 ]]; then
  shelf=$work/shelf
  mkdir "$shelf"
  cp "$root/usr/share/zelvaran/info.dat" "$shelf/"
  chmod -R a-w "$shelf"
  output=$(reader "$shelf/info.dat" <<<"$actions") || fail "zelvaran-render on a read-only folder: $output"
  check_output "$output" "read-only folder"
  [[ ! -e $shelf/_M.html ]] || fail "a menu cache was written into the read-only folder"
  caches=("$user_dir"/cache/zelvaran/_M-*.html)
  [[ ${#caches[@]} -eq 2 ]] || fail "the read-only folder's menu is not in the cache: ${caches[*]}"
else
  echo "note: running as root without setpriv; the read-only folder case is left out"
fi
echo "installed tree: ${#expected[@]} files checked, validators passed, read-only runs clean"
