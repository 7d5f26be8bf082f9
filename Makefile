# The two entry points on a fresh Debian 12 machine: `make run` and `make test`.
.PHONY: run test quick lint tidy bench bench-startup fuzz sanitize windows-test windows-domain-test windows-program windows-program-test windows-package package package-test build build-for-tests configure clean

run: build
	@scripts/run.sh

# Every test, side by side, as many at once as there are processors: a test that compares the
# seconds counted with the clock takes the share of two (tests/e2e/CMakeLists.txt), so that
# a small machine runs it with little beside it. TEST_JOBS sets the number.
TEST_JOBS ?= $(shell nproc)
test: build-for-tests
	ctest --preset default --parallel $(TEST_JOBS)

# The tests of the domain and the windows only (labels unit and gui), in a few seconds.
quick: build-for-tests
	ctest --preset quick

# The format of the C++ sources, shellcheck on every shell script, the layers of the includes,
# a label on every test.
lint: build-for-tests
	@scripts/install-deps.sh lint
	scripts/lint.sh

# clang-tidy with the checks of .clang-tidy over the sources and headers of every layer, as
# scripts/layers.txt lists them (a few minutes).
empty :=
layer_folders := ($(subst $(empty) $(empty),|,$(strip $(shell cat scripts/layers.txt))))
tidy: build-for-tests
	@scripts/install-deps.sh lint
	run-clang-tidy -quiet -p build -j $(TEST_JOBS) -header-filter '/$(layer_folders)/[^/]*\.h$$' \
		'^$(CURDIR)/$(layer_folders)/'

bench: build
	build/bench/orvetto_bench

# The start into the tray, the memory and the wakeups there, against a minimal Qt tray program,
# on a virtual desktop; BENCH_RUNS (default 5) starts of each. Then the start to the icon on
# xfce4-panel, where the icon is a status notifier item on the session bus.
bench-startup: build-for-tests
	bench/startup/measure.sh build/orvetto build/bench/startup/tray_baseline $(or $(BENCH_RUNS),5)
	bench/startup/measure_panel.sh build/orvetto build/bench/startup/tray_baseline $(or $(BENCH_RUNS),5)

# The fuzz targets under libFuzzer, FUZZ_SECONDS (default 60) each; fails on any crash.
fuzz:
	@scripts/fuzz.sh

# Every test again, built with the address and undefined-behaviour sanitizers in build-asan,
# side by side as make test runs them.
sanitize:
	@scripts/install-deps.sh test sanitize
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan --parallel $(TEST_JOBS)

# The Windows side, under wine, with no display of the user's and in wine prefixes that the runs
# make anew (never ~/.wine): first the domain and the Windows platform layer cross-built with
# mingw-w64 in build-windows and their tests; then the whole program, orvetto.exe and its
# installer, built in build-windows-program against the static Qt that scripts/windows-qt.sh
# builds once into a cache outside the work tree, and driven on virtual displays of its own.
windows_prefix = $(CURDIR)/build-windows/wineprefix
windows-test: windows-domain-test windows-program-test

# The tests start after the build's wine server has ended, so that none meets it ending. Now and
# then (3 times in about 40 runs) wine ends a program within 30 ms, before its first line, and
# why is not known: a test that fails is run once more, so that a real fault still fails twice.
windows-domain-test:
	@scripts/install-deps.sh windows
	cmake --preset windows
	@WINEPREFIX=$(windows_prefix) /usr/lib/wine/wineserver -k 2>/dev/null || true
	rm -rf $(windows_prefix)
	cmake --build --preset windows
	@WINEPREFIX=$(windows_prefix) /usr/lib/wine/wineserver -k 2>/dev/null || true
	@WINEPREFIX=$(windows_prefix) /usr/lib/wine/wineserver -w 2>/dev/null || true
	ctest --preset windows --repeat until-pass:2
	@WINEPREFIX=$(windows_prefix) /usr/lib/wine/wineserver -k 2>/dev/null || true

windows-program:
	@scripts/install-deps.sh windows
	ORVETTO_WINDOWS_QT=$$(scripts/windows-qt.sh) && export ORVETTO_WINDOWS_QT && \
		cmake --preset windows-program && cmake --build --preset windows-program

windows-program-test: windows-program
	ctest --preset windows-program

# The installer: build-windows-program/Orvetto-<version>-win64-setup.exe.
windows-package: windows-program
	@ls -l build-windows-program/Orvetto-*-win64-setup.exe

# A Debian package of the program: build/orvetto_<version>_<arch>.deb.
package: build
	cd build && cpack

# Debian's own checks of that package, then installs it on this machine (root), runs the installed
# program, from the command line and on a virtual desktop, removes it and checks it left nothing.
package-test: package
	@scripts/install-deps.sh test
	bash tests/e2e/package_test.sh build/orvetto_*.deb

build:
	@scripts/install-deps.sh
	cmake --preset default
	cmake --build --preset default

build-for-tests:
	@scripts/install-deps.sh test
	cmake --preset default
	cmake --build --preset default

clean:
	rm -rf build build-asan build-fuzz build-windows build-windows-program
