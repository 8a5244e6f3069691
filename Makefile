# The two commands of the README: `make run` and `make test`.
# Both install missing Debian packages first, then configure and build.
PRESET ?= default
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run test deps build asan bench fuzz clean

deps:
	@tools/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake --preset $(PRESET) >/dev/null

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/afterhours $(ARGS)

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

asan:
	$(MAKE) test PRESET=asan

# The fuzz targets under clang-16, each run briefly (tools/install-deps.sh
# leaves clang out: apt-get install clang-16 libclang-rt-16-dev).
fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	ctest --preset fuzz -j $(JOBS)

bench: build
	$(BUILD)/bench/ah_bench
	$(BUILD)/bench/bench_physics

clean:
	rm -rf build
