# Two everyday commands: `make run` plays with the example pool, `make test` builds and runs every test.
# Each first installs the Debian packages that are missing (tools/install-packages).
BUILD      := build
TEST_BUILD := build-test
FUZZ_BUILD := build-fuzz
TSAN_BUILD := build-tsan
MPI_BUILD  := build-mpi
POOL       := $(BUILD)/pool
JOBS       ?= $(shell nproc)

.PHONY: all setup run test tsan bench mpi-release test-mpi bench-mpi fuzz release site package clean

all: release

setup:
	@tools/install-packages

release: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) --target hooplan

run: release
	@if [ ! -d $(POOL) ]; then cp -r examples/pool $(POOL); fi
	cd $(POOL) && ../hooplan

test: setup
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHOOPLAN_SANITIZE=ON -DHOOPLAN_TESTS=ON
	cmake --build $(TEST_BUILD)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

# The tests of the work on several threads (the big reports, the web page's loader and analyses), under
# ThreadSanitizer.
tsan: setup
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHOOPLAN_TSAN=ON -DHOOPLAN_TESTS=ON
	cmake --build $(TSAN_BUILD) --target hooplan_thread_tests
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/hooplan_thread_tests

# The web page of the example season (rounds 1 to 3 played) in $(BUILD)/site/.
site: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) --target hooplan-site
	cd examples/season && $(CURDIR)/$(BUILD)/hooplan-site --out $(CURDIR)/$(BUILD)/site --title "Harbourside office pool"
	@echo "Open $(CURDIR)/$(BUILD)/site/index.html in a browser."

bench: release
	@tools/install-packages bench
	bench/run_bench.sh $(BUILD); reports=$$?; bench/run_site_bench.sh $(BUILD) && exit $$reports

# hooplan-site built with MPI, which counts across the processes that mpirun starts (README, "On a
# cluster"), in a release build of its own: its tests under mpirun on this machine, and its benchmark.
mpi-release: setup
	@tools/install-packages mpi
	cmake -S . -B $(MPI_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOOPLAN_TESTS=ON -DHOOPLAN_MPI=ON
	cmake --build $(MPI_BUILD) --target hooplan-site

test-mpi: mpi-release
	cd $(MPI_BUILD) && ctest -L mpi --output-on-failure

bench-mpi: mpi-release
	@tools/install-packages bench
	bench/run_mpi_bench.sh $(MPI_BUILD)

# The Debian package of the release build, build/hooplan_VERSION_ARCH.deb, checked by lintian.
package: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD)
	rm -f $(BUILD)/hooplan_*.deb
	cd $(BUILD) && cpack -G DEB
	lintian --fail-on error $(BUILD)/hooplan_*.deb

fuzz:
	@tools/install-packages fuzz
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOOPLAN_FUZZ=ON
	cmake --build $(FUZZ_BUILD)
	fuzz/run_fuzz.sh $(FUZZ_BUILD) $${FUZZ_SECONDS:-60}

# The season played by `make run` in $(POOL) stays; `rm -rf $(POOL)` starts it afresh.
clean:
	if [ -d $(BUILD) ]; then find $(BUILD) -mindepth 1 -maxdepth 1 ! -name pool -exec rm -rf {} +; fi
	rm -rf $(TEST_BUILD) $(FUZZ_BUILD) $(TSAN_BUILD) $(MPI_BUILD)
