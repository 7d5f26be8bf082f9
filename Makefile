# The two entry points on a fresh Debian 12 machine: `make run` and `make test`.
.PHONY: run test bench package build build-for-tests configure clean

run: build
	@scripts/run.sh

test: build-for-tests
	ctest --preset default

bench: build
	build/bench/orvetto_bench

# A Debian package of the program: build/orvetto_<version>_<arch>.deb.
package: build
	cd build && cpack

build:
	@scripts/install-deps.sh
	cmake --preset default
	cmake --build --preset default

build-for-tests:
	@scripts/install-deps.sh test
	cmake --preset default
	cmake --build --preset default

clean:
	rm -rf build
