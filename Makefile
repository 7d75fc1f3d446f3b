# Two everyday commands: `make run` plays with the example pool, `make test` builds and runs every test.
BUILD      := build
TEST_BUILD := build-test
FUZZ_BUILD := build-fuzz
POOL       := $(BUILD)/pool
JOBS       ?= $(shell nproc)

.PHONY: all run test bench fuzz release clean

all: release

release:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) --target hooplan

run: release
	@if [ ! -d $(POOL) ]; then cp -r examples/pool $(POOL); fi
	cd $(POOL) && ../hooplan

test:
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHOOPLAN_SANITIZE=ON -DHOOPLAN_TESTS=ON
	cmake --build $(TEST_BUILD)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: release
	bench/run_bench.sh $(BUILD)

fuzz:
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOOPLAN_FUZZ=ON
	cmake --build $(FUZZ_BUILD)
	fuzz/run_fuzz.sh $(FUZZ_BUILD) $${FUZZ_SECONDS:-60}

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(FUZZ_BUILD)
