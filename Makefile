# Thin wrapper around CMake: the commands of README.md.
JOBS  ?= $(shell nproc)
JAVA_HOME ?= $(firstword $(wildcard /usr/lib/jvm/java-17-openjdk-amd64 /usr/lib/jvm/java-17-openjdk))
export JAVA_HOME

.PHONY: all setup build test test-native test-asan test-tsan demo clean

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

test-native: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-asan: setup
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_SANITIZE=ON -DTARVO_JAVA=ON -DTARVO_TESTS=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The threaded tests (spectrum generation on worker threads) under
# ThreadSanitizer; only those tests and the library are built.
test-tsan: setup
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_TSAN=ON -DTARVO_SANITIZE=OFF -DTARVO_JAVA=OFF -DTARVO_TESTS=ON
	cmake --build build-tsan -j $(JOBS) --target tarvo_tsan_tests
	cd build-tsan && ctest --output-on-failure -R '^tsan$$'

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
	java -jar build/tarvo.jar --target rules --support 1.5 --confidence 90 --zmin 3 $(DEMO)/baskets.txt $(DEMO)/rules.txt
	@echo "--- first rules (head <- body (support, confidence %, lift)):"
	@head -n 10 $(DEMO)/rules.txt

clean:
	rm -rf build build-asan build-tsan
