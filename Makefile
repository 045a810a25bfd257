# Thin wrapper around CMake: the commands of README.md.
JOBS  ?= $(shell nproc)
JAVA_HOME ?= $(firstword $(wildcard /usr/lib/jvm/java-17-openjdk-amd64 /usr/lib/jvm/java-17-openjdk))
export JAVA_HOME

.PHONY: all setup build test test-native test-asan test-tsan demo clean fuzz

all: build

# Installs missing Debian packages (see .ci/setup); nothing when all are there.
setup:
	@bash .ci/setup

# The options are given every time: a build/ configured by hand (e.g. with
# TARVO_JAVA=OFF for quick native runs) must not make `make test` skip tests.
build: setup
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTARVO_JAVA=ON -DTARVO_TESTS=ON -DTARVO_SANITIZE=OFF
	cmake --build build -j $(JOBS)

# Every test: the native and Java tests on the release build, then both again
# under AddressSanitizer and UndefinedBehaviorSanitizer (the Java tests with
# the sanitizer runtime preloaded into the JVM, so the binding layer, which
# only Java calls reach, is checked too).
test: test-native test-asan test-tsan

# Each ctest run ends with one line naming what was skipped and why (the
# tests that need ../shared/data report skips, not passes, without it).
test-native: build
	cd build && { ctest --output-on-failure -j $(JOBS); rc=$$?; \
	  sh ../tests/skips.sh Testing/Temporary/LastTest.log; exit $$rc; }

test-asan: setup
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_SANITIZE=ON -DTARVO_JAVA=ON -DTARVO_TESTS=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && { ctest --output-on-failure -j $(JOBS); rc=$$?; \
	  sh ../tests/skips.sh Testing/Temporary/LastTest.log; exit $$rc; }

# The threaded tests (parallel miners, reader, file output, spectrum
# generation) under ThreadSanitizer, each a ctest test of its own run side
# by side; only those tests and the library are built.
test-tsan: setup
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_TSAN=ON -DTARVO_SANITIZE=OFF -DTARVO_JAVA=OFF -DTARVO_TESTS=ON
	cmake --build build-tsan -j $(JOBS) --target tarvo_tsan_tests
	cd build-tsan && ctest --output-on-failure -j $(JOBS) -R '^tsan\.'

# The main job: build everything, generate a market-basket data set with
# product names (planted buying patterns in Zipf-distributed noise) and mine
# it with the command line tool: maximal item sets of at least three items,
# strongest first, then association rules.
DEMO := build/demo
demo: build
	@mkdir -p $(DEMO)
	java -jar build/tarvo.jar generate --names -T 20000 -I 400 -P 15 -S 42 -o $(DEMO)/baskets.txt
	java -jar build/tarvo.jar --target maximal --support 1.5 --zmin 3 $(DEMO)/baskets.txt $(DEMO)/maximal.txt
	@echo "--- maximal item sets, highest support first (items (support)):"
	@sort -t'(' -k2 -n -r $(DEMO)/maximal.txt | head -n 10
	build/bin/tarvo -q --target maximal --support 1.5 --zmin 3 $(DEMO)/baskets.txt $(DEMO)/maximal-native.txt
	@cmp $(DEMO)/maximal.txt $(DEMO)/maximal-native.txt && echo "--- the native tool wrote the same sets"
	java -jar build/tarvo.jar --target rules --support 1.5 --confidence 90 --zmin 3 $(DEMO)/baskets.txt $(DEMO)/rules.txt
	@echo "--- first rules (head <- body (support, confidence %, lift)):"
	@head -n 10 $(DEMO)/rules.txt

# The differential fuzz check for longer than the test suite runs it
# (FUZZ_SECONDS, default 600): with clang a libFuzzer target under the
# sanitizers, its corpus kept in build-fuzz/corpus; without clang the
# seeded random driver of the release build.
FUZZ_SECONDS ?= 600
fuzz: setup
	@TARVO_FUZZ=1 bash .ci/setup
	@if command -v clang++ >/dev/null; then \
	  cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_SANITIZE=ON -DTARVO_LIBFUZZER=ON \
	    -DTARVO_JAVA=OFF -DTARVO_TESTS=ON && \
	  cmake --build build-fuzz -j $(JOBS) --target tarvo_fuzz && mkdir -p build-fuzz/corpus && \
	  build-fuzz/tests/tarvo_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 build-fuzz/corpus; \
	else \
	  $(MAKE) build && build/tests/tarvo_fuzz --seconds $(FUZZ_SECONDS); \
	fi

clean:
	rm -rf build build-asan build-tsan build-fuzz
