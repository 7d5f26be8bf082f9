# The two entry points on a fresh Debian 12 machine: `make run` and `make test`.
.PHONY: run test bench build build-for-tests configure clean

run: build
	@scripts/run.sh

test: build-for-tests
	ctest --preset default

bench: build
	build/bench/orvetto_bench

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
