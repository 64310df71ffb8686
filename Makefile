# Build, test and demo of the radio workshop suite.
#   make build   programs in build/bin/
#   make test    sanitizer build in build-test/ (warnings are errors), every test through ctest
#   make fuzz    libFuzzer build in build-fuzz/ (clang), each fuzz target run FUZZ_SECONDS (30)
#   make demo    a dry run in demo/ against the simulated radio (PROGRAM=portprog|mobprog|engterm)
#   make bench   the benchmarks' figures
#   make soak    the command line against radiosim with random line faults (SOAK="--radios N ...")
#   make windows       the Windows programs, cross-built with mingw-w64, in build-win/bin/
#   make windows-zip   build-win/vantora-suite-windows-x64.zip: the programs, README.txt, the samples
#   make windows-test  the unit and scenario tests and a terminal test, cross-built, under wine
#   make completion    apps/completion/vantora.bash written anew from the programs' option tables
#   make install       a Release build in build/, installed under PREFIX (/usr/local), DESTDIR
#   make uninstall     removes what the last make install put in place
#   make package       build-pkg/vantora-suite_<version>_<arch>.deb (CPack), its path printed
#   make package-test  the package and make install checked in scratch folders, lintian on the .deb

PROGRAM ?= portprog
PACKAGES := cmake ninja-build g++ make libncurses-dev libgtest-dev libgmock-dev tmux srecord libsqlite3-dev sqlite3 postgresql libpq-dev nlohmann-json3-dev mandoc lintian
# Only the libFuzzer build needs clang.
FUZZ_PACKAGES := clang libclang-rt-dev
# The Windows cross-build and its tests under wine (npm, with the machine's Node.js, fetches the
# SQLite amalgamation; apt's source download and dpkg-source the sources of libpq and OpenSSL,
# built with perl and make).
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
	wine wine64 zip unzip dpkg-dev debian-archive-keyring perl make
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 30
FUZZ_JOBS ?= $(shell n=$$(( $$(nproc 2>/dev/null || echo 2) / 2 )); [ $$n -ge 1 ] && echo $$n || echo 1)

GENERATOR = $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: deps build test fuzz demo bench soak clean windows windows-zip windows-test install uninstall \
	package package-test completion

# Installs the Debian packages that are missing (through sudo when not root).
deps:
	@missing=""; for p in $(PACKAGES) $(EXTRA_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO=sudo; fi; \
	  $$SUDO apt-get update -q && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q $(APT_OPTIONS) $$missing; \
	fi

build: deps
	cmake -S . -B build $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVTR_TESTS=OFF
	cmake --build build -j $(JOBS)

test: deps
	cmake -S . -B build-test $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DVTR_SANITIZE=ON -DVTR_WERROR=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

fuzz:
	$(MAKE) deps EXTRA_PACKAGES="$(FUZZ_PACKAGES)"
	cmake -S . -B build-fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DVTR_FUZZ=ON -DVTR_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS)
	bash fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

# Only what the demo runs: the program, the simulated radio, vtrconfig and (for the two
# programmers) vtrsamples, which writes the sample network and fleet files.
DEMO_TARGETS = $(PROGRAM) radiosim vtrconfig $(if $(filter engterm,$(PROGRAM)),,vtrsamples)

demo: deps
	@$(if $(filter $(PROGRAM),portprog mobprog engterm),:,echo "PROGRAM must be portprog, mobprog or engterm" >&2; exit 2)
	cmake -S . -B build $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVTR_TESTS=OFF
	cmake --build build -j $(JOBS) --target $(DEMO_TARGETS)
	bash scripts/demo.sh $(PROGRAM)

# WIN_POSTGRES=OFF: a Windows build without the PostgreSQL client (and without libpq and OpenSSL).
WIN_POSTGRES ?= ON
WIN_CONFIGURE = cmake -S . -B build-win $(GENERATOR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DVTR_WERROR=ON -DVTR_POSTGRES=$(WIN_POSTGRES)
WIN_THIRD = $(if $(filter ON,$(WIN_POSTGRES)),bash scripts/third-party.sh build-win/third/windows,:)
WIN_PROGRAMS = portprog mobprog engterm vtrconfig vtrsamples

windows:
	$(MAKE) deps PACKAGES="$(WINDOWS_PACKAGES)" APT_OPTIONS=--no-install-recommends
	bash scripts/sqlite-source.sh build-win/third/sqlite
	$(WIN_THIRD)
	$(WIN_CONFIGURE) -DVTR_TESTS=OFF
	cmake --build build-win -j $(JOBS) --target $(WIN_PROGRAMS)

windows-zip: windows
	bash scripts/windows-zip.sh build-win

# The tests need radiosim, tmux and (beside portprog.exe on one register) portprog from the
# Linux side as well.
windows-test: deps
	$(MAKE) deps PACKAGES="$(WINDOWS_PACKAGES)" APT_OPTIONS=--no-install-recommends
	bash scripts/sqlite-source.sh build-win/third/sqlite
	$(WIN_THIRD)
	$(WIN_CONFIGURE) -DVTR_TESTS=ON
	cmake --build build-win -j $(JOBS)
	cmake -S . -B build $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVTR_TESTS=OFF
	cmake --build build -j $(JOBS) --target radiosim portprog
	bash scripts/windows-test.sh build-win $(JOBS)

# The bash completion from the option tables (the modes of cli/, tools/*-options.h); the file
# is replaced only once it is written whole.
completion: deps
	cmake -S . -B build $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVTR_TESTS=OFF
	cmake --build build -j $(JOBS) --target vtrcompletion
	build/bin/vtrcompletion > apps/completion/vantora.bash.new || { rm -f apps/completion/vantora.bash.new; exit 1; }
	mv apps/completion/vantora.bash.new apps/completion/vantora.bash

PREFIX ?= /usr/local
# The programs, manual pages, completion and documentation: nothing else is built.
INSTALLABLE = --target vtr_installable

install: deps
	cmake -S . -B build $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DVTR_TESTS=OFF
	cmake --build build -j $(JOBS) $(INSTALLABLE)
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)" --strip

# The files cmake --install listed in build/install_manifest.txt (without DESTDIR: give the
# same DESTDIR as to make install); folders are left.
uninstall:
	@[ -f build/install_manifest.txt ] || { echo "uninstall: no build/install_manifest.txt (make install writes it)" >&2; exit 1; }
	while IFS= read -r f || [ -n "$$f" ]; do rm -fv -- "$(DESTDIR)$$f"; done < build/install_manifest.txt

# umask 022: the folders CPack makes itself get 0755 as well.
package: deps
	cmake -S . -B build-pkg $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DVTR_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build build-pkg -j $(JOBS) $(INSTALLABLE)
	rm -f build-pkg/*.deb
	cd build-pkg && umask 022 && cpack -G DEB > cpack.log || { cat cpack.log >&2; exit 1; }
	@ls "$$(pwd)"/build-pkg/*.deb

package-test: package
	@set -e; for t in tests/package/*.sh; do echo "== $$t"; JOBS=$(JOBS) bash "$$t" build-pkg; done

bench: build
	bash scripts/bench.sh

# Measures, never fails (bench/soak.sh --help for SOAK, e.g. SOAK="--radios 500 --benches 4").
SOAK ?=
soak: build
	bash bench/soak.sh --bin build/bin $(SOAK)

clean:
	rm -rf build build-test build-fuzz build-pkg demo
