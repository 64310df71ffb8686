#!/usr/bin/env bash
# libpq and OpenSSL for the Windows build, cross-compiled with the build's mingw-w64 toolchain
# from Debian's source packages (postgresql-15, openssl): only OpenSSL's libraries and libpq
# with its port and common parts, all static.
#
# The sources come through apt's source download from a deb-src list of this script's own
# (bookworm and bookworm-security), in an apt state kept in the cache: the system's sources
# are not touched. Of the two suites the newest version is taken (the security update when
# there is one): Debian's mirror keeps only the newest of each, so a pinned version would
# vanish. apt checks each .dsc against the signed index; each file is checked here against the
# .dsc's SHA-256 before it is unpacked.
#
# The cache (VTR_THIRD_CACHE, else ${XDG_CACHE_HOME:-~/.cache}/vantora-third) keeps the sources
# by package and version, and the built libraries by a key made of the versions, the sources'
# sums, the toolchain's version and this script: a second run neither fetches nor builds. Every
# entry is made in a temporary folder and renamed into place whole, so a run cut off half-way
# leaves nothing that looks finished. apt's index is refreshed when it is older than a day
# (VTR_THIRD_REFRESH=1 refreshes it now); without a network a fresh index is not needed as long
# as the cache holds what it names.
#
#   scripts/third-party.sh DIR   leaves DIR (a link into the cache) with include/, lib/,
#                                bill-of-materials.txt and licences/
set -euo pipefail
out=${1:?usage: third-party.sh DIR}
here=$(cd "$(dirname "$0")/.." && pwd)
cache=${VTR_THIRD_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantora-third}
jobs=${VTR_THIRD_JOBS:-8}
host=x86_64-w64-mingw32
cc=$host-gcc-posix
packages=(postgresql-15 openssl)
suites=(bookworm-security bookworm)

say() { echo "third-party.sh: $*" >&2; }
die() {
  say "$@"
  exit 1
}
command -v "$cc" > /dev/null || die "$cc is missing (Debian gcc-mingw-w64-x86-64-posix)"
command -v dpkg-source > /dev/null || die "dpkg-source is missing (Debian dpkg-dev)"

mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
apt_dir=$cache/apt
# One run at a time on a cache (two builds side by side wait for each other): apt's own locks
# are not used on this state, and what a killed run left is cleared.
exec 9> "$cache/.lock"
flock 9
rm -rf "$cache"/.work-*
# Temporary folders sit in the cache beside what they become, so that the rename is atomic.
work=$(mktemp -d "$cache/.work-XXXXXX")
trap 'rm -rf "$work"' EXIT

# --- apt, on its own list and state -------------------------------------------------------
apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
  -o "Dir::State::status=/dev/null" -o Debug::NoLocking=1 -q)
if [ "$(id -u)" = 0 ]; then
  # The download folders are the script's own, which apt's _apt user cannot write.
  apt_options+=(-o APT::Sandbox::User=root)
fi
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
sources_file=$apt_dir/sources.list.d/vantora-third.sources
{
  for suite in "${suites[@]}"; do
    case $suite in *-security) uri=http://deb.debian.org/debian-security ;; *) uri=http://deb.debian.org/debian ;; esac
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\n' "$uri" "$suite"
    printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n'
  done
} > "$work/sources"
cmp -s "$work/sources" "$sources_file" || mv "$work/sources" "$sources_file"

index_fresh() {
  local stamp=$apt_dir/updated
  [ -f "$stamp" ] && [ -z "${VTR_THIRD_REFRESH:-}" ] && [ -n "$(find "$stamp" -mmin -1440)" ]
}
if ! index_fresh; then
  if apt-get "${apt_options[@]}" update > "$work/update.log" 2>&1 \
    && ! grep -q '^E:\|Failed to fetch' "$work/update.log"; then
    touch "$apt_dir/updated"
  else
    say "apt-get update failed; going on with the index already there:"
    sed 's/^/  /' "$work/update.log" >&2
  fi
fi

# The newest version of a package over the suites, and the suite it came from: "VERSION SUITE".
newest_of() {
  local best="" best_suite="" version suite
  while IFS='|' read -r _ version where; do
    version=$(echo "$version" | tr -d ' ')
    suite=$(echo "$where" | awk '{print $2}')
    suite=${suite%%/*}
    if [ -z "$best" ] || dpkg --compare-versions "$version" gt "$best"; then
      best=$version
      best_suite=$suite
    fi
  done < <(apt-cache "${apt_options[@]}" madison "$1" 2> /dev/null | grep ' Sources$' || true)
  [ -n "$best" ] && echo "$best $best_suite"
}

# The files a .dsc names, with their SHA-256: "SUM NAME" lines.
dsc_sums() {
  awk '/^Checksums-Sha256:/ {on = 1; next} /^[^ ]/ {on = 0} on && NF == 3 {print $1, $3}' "$1"
}

# Fetches PACKAGE VERSION SUITE into $cache/src/PACKAGE_VERSION unless it is there.
fetch() {
  local package=$1 version=$2 suite=$3
  local dest=$cache/src/${package}_$version
  [ -f "$dest/suite" ] && return 0
  say "fetching $package $version ($suite)"
  local dl
  dl=$(mktemp -d "$work/fetch-XXXXXX")
  (cd "$dl" && apt-get "${apt_options[@]}" source --download-only "$package=$version") > "$dl.log" 2>&1 \
    || {
      cat "$dl.log" >&2
      die "apt-get source $package=$version failed"
    }
  local dsc
  dsc=$(ls "$dl"/*.dsc)
  [ -n "$(dsc_sums "$dsc")" ] || die "$dsc lists no SHA-256 sums"
  local sum name
  while read -r sum name; do
    [ -f "$dl/$name" ] || die "$package $version: $name is missing"
    [ "$(sha256sum "$dl/$name" | cut -d' ' -f1)" = "$sum" ] \
      || die "$package $version: $name does not have the SHA-256 its .dsc gives; not used"
  done < <(dsc_sums "$dsc")
  echo "$suite" > "$dl/suite"
  chmod 755 "$dl"
  mkdir -p "$cache/src"
  mv -T "$dl" "$dest" 2> /dev/null || [ -f "$dest/suite" ] || die "cannot move $package into $dest"
}

# --- which sources --------------------------------------------------------------------------
declare -A version_of suite_of
for package in "${packages[@]}"; do
  read -r version suite < <(newest_of "$package" || true) || true
  if [ -z "${version:-}" ]; then
    # No index (no network, never updated): the newest finished source in the cache.
    version=$(ls -d "$cache/src/${package}_"*/suite 2> /dev/null | sed "s|.*/${package}_||; s|/suite$||" \
      | sort -V | tail -n 1)
    [ -n "$version" ] || die "no source of $package: apt has no index of it and the cache none"
    suite=$(cat "$cache/src/${package}_$version/suite")
    say "no index: using $package $version from the cache"
  fi
  version_of[$package]=$version
  suite_of[$package]=$suite
  fetch "$package" "$version" "$suite"
  unset version suite
done

# --- the bill of materials and the key of the build -------------------------------------------
{
  echo "# Third-party sources of the Windows programs, as fetched from Debian"
  echo "# package version suite file sha256"
  for package in "${packages[@]}"; do
    src=$cache/src/${package}_${version_of[$package]}
    dsc=$(ls "$src"/*.dsc)
    echo "$package ${version_of[$package]} ${suite_of[$package]} $(basename "$dsc") $(sha256sum "$dsc" | cut -d' ' -f1)"
    dsc_sums "$dsc" | while read -r sum name; do
      echo "$package ${version_of[$package]} ${suite_of[$package]} $name $sum"
    done
  done
} > "$work/bill-of-materials.txt"
key=$({
  grep -v '^#' "$work/bill-of-materials.txt"
  "$cc" --version | head -n 1
  $host-ar --version | head -n 1
  sha256sum < "$here/scripts/third-party.sh"
} | sha256sum | cut -c1-16)
entry=$cache/libs/$key

# --- the build --------------------------------------------------------------------------------
unpack() { # PACKAGE INTO
  local src=$cache/src/${1}_${version_of[$1]}
  dpkg-source --no-copy -q -x "$(ls "$src"/*.dsc)" "$2" > "$work/unpack-$1.log" 2>&1 || {
    cat "$work/unpack-$1.log" >&2
    die "dpkg-source could not unpack $1"
  }
}

build_openssl() { # SOURCE PREFIX
  (
    cd "$1" \
      && ./Configure mingw64 no-shared no-tests no-dso no-module \
        --prefix="$2" --libdir=lib CC="$cc" AR=$host-ar RANLIB=$host-ranlib RC=$host-windres \
      && make -j "$jobs" build_libs \
      && make install_dev
  ) > "$work/openssl.log" 2>&1 || {
    tail -n 40 "$work/openssl.log" >&2
    cp "$work/openssl.log" "$cache/failed-openssl.log"
    die "OpenSSL did not build (its log: $cache/failed-openssl.log)"
  }
}

build_libpq() { # SOURCE PREFIX OPENSSL-PREFIX
  (
    cd "$1" || exit 1
    ./configure --host=$host CC="$cc" AR=$host-ar RANLIB=$host-ranlib \
      --with-ssl=openssl --without-readline --without-zlib --without-icu --without-llvm \
      --without-gssapi --without-ldap --with-includes="$3/include" --with-libraries="$3/lib" \
      LIBS="-lws2_32 -lcrypt32 -lsecur32" || exit 1
    # The headers the build generates first (as the top-level make would), then only the
    # libraries as libpq links them (the _shlib forms), not those of the server.
    make -C src/backend generated-headers || exit 1
    make -C src/port -j "$jobs" libpgport_shlib.a || exit 1
    make -C src/common -j "$jobs" libpgcommon_shlib.a || exit 1
    # On Windows libpq's own Makefile makes only the DLL and its import library: the archive
    # is made here from the same objects (its version resource left out).
    printf 'vtr-objects: $(filter-out $(WIN32RES),$(OBJS))\n\t$(AR) crs libpq.a $^\n' > "$work/objects.mk"
    make -C src/interfaces/libpq -j "$jobs" -f Makefile -f "$work/objects.mk" vtr-objects || exit 1
    # Its small stand-in for POSIX threads would clash with the toolchain's own (winpthreads,
    # which std::thread uses): libpq's functions of those names are renamed in libpq alone.
    local renames=() f
    for f in pthread_self pthread_setspecific pthread_getspecific pthread_mutex_init \
      pthread_mutex_lock pthread_mutex_unlock; do
      renames+=(--redefine-sym "$f=vtr_pq_$f")
    done
    $host-objcopy "${renames[@]}" src/interfaces/libpq/libpq.a || exit 1
  ) > "$work/libpq.log" 2>&1 || {
    tail -n 40 "$work/libpq.log" >&2
    cp "$work/libpq.log" "$cache/failed-libpq.log"
    die "libpq did not build (its log: $cache/failed-libpq.log)"
  }
}

if [ ! -f "$entry/bill-of-materials.txt" ]; then
  start=$(date +%s)
  stage=$(mktemp -d "$work/libs-XXXXXX")
  unpack openssl "$work/openssl"
  unpack postgresql-15 "$work/postgresql"
  say "building OpenSSL ${version_of[openssl]}"
  build_openssl "$work/openssl" "$stage"
  say "building libpq ${version_of[postgresql-15]} ($(($(date +%s) - start)) s so far)"
  build_libpq "$work/postgresql" "$stage" "$stage"
  pg=$work/postgresql
  cp "$pg/src/interfaces/libpq/libpq.a" "$stage/lib/"
  cp "$pg/src/common/libpgcommon_shlib.a" "$stage/lib/libpgcommon.a"
  cp "$pg/src/port/libpgport_shlib.a" "$stage/lib/libpgport.a"
  cp "$pg/src/interfaces/libpq/libpq-fe.h" "$pg/src/include/postgres_ext.h" \
    "$pg/src/include/pg_config_ext.h" "$stage/include/"
  rm -rf "$stage/lib/pkgconfig" "$stage/lib/cmake" "$stage/bin" "$stage/share"
  mkdir -p "$stage/licences"
  cp "$work/openssl/LICENSE.txt" "$stage/licences/OpenSSL.txt"
  cp "$pg/COPYRIGHT" "$stage/licences/PostgreSQL.txt"
  cp "$work/bill-of-materials.txt" "$stage/"
  chmod 755 "$stage"
  mkdir -p "$cache/libs"
  mv -T "$stage" "$entry" 2> /dev/null || [ -f "$entry/bill-of-materials.txt" ] || die "cannot move the build into $entry"
  say "built in $(($(date +%s) - start)) s: $entry"
fi

# What is in use is marked so; what no build used for a month goes.
touch "$entry" "$cache/src/postgresql-15_${version_of[postgresql-15]}" "$cache/src/openssl_${version_of[openssl]}"
find "$cache/libs" "$cache/src" -mindepth 1 -maxdepth 1 -mtime +30 -exec rm -rf {} +

mkdir -p "$(dirname "$out")"
ln -sfn "$entry" "$out.new"
mv -T "$out.new" "$out"
