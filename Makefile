# Set-up, build, run and test in one place; every target installs what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME  ?= 60
JOBS       ?= $(shell nproc)

.PHONY: all deps build programs run test test-asan bench fuzz deb clean

all: build

deps:
	./scripts/install-deps.sh

# configure BUILD-FOLDER CMAKE-ARGS...: runs after the install (make -j must not race it), and a
# folder whose configure did not finish loses its cache, so the next make configures it anew.
configure = cmake -S . -B $(1) $(2) && touch $(1)/Makefile || { rm -f $(1)/CMakeCache.txt $(1)/Makefile; exit 1; }

# The generated Makefile, not the cache, marks a finished configure; the top CMakeLists.txt names
# the targets this Makefile builds, so a change to it configures again.
$(BUILD)/Makefile: CMakeLists.txt | deps
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo)

build: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

# The programs and their data only: what `make run` needs, without the tests.
programs: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS) --target programs

run: programs
	cd $(BUILD)/bin && ./Kivo

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	$(call configure,$(ASAN_BUILD),-DCMAKE_BUILD_TYPE=Debug -DKIVO_SANITIZE=ON)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The Debian package: the programs, their data and the desktop files, built by CPack into BUILD.
deb: programs
	cmake --build $(BUILD) -j $(JOBS) --target kivo_package_docs
	cd $(BUILD) && cpack -G DEB

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	./bench/run-all.sh $(BUILD)/bench

FUZZ_CONFIG = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVO_FUZZ=ON -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14

# The fuzz targets of tests/fuzz, built with clang in their own folder; each runs FUZZ_TIME seconds.
fuzz: deps
	$(call configure,$(FUZZ_BUILD),$(FUZZ_CONFIG))
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	./tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_TIME)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
