# Thin wrapper around CMake: the commands of README.md.
JOBS  ?= $(shell nproc)
JAVA_HOME ?= $(firstword $(wildcard /usr/lib/jvm/java-17-openjdk-amd64 /usr/lib/jvm/java-17-openjdk))
export JAVA_HOME

.PHONY: all build test test-native test-asan clean

all: build

# The options are given every time: a build/ configured by hand (e.g. with
# TARVO_JAVA=OFF for quick native runs) must not make `make test` skip tests.
build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTARVO_JAVA=ON -DTARVO_TESTS=ON -DTARVO_SANITIZE=OFF
	cmake --build build -j $(JOBS)

# Every test: the native and Java tests on the release build, then both again
# under AddressSanitizer and UndefinedBehaviorSanitizer (the Java tests with
# the sanitizer runtime preloaded into the JVM, so the binding layer, which
# only Java calls reach, is checked too).
test: test-native test-asan

test-native: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-asan:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_SANITIZE=ON -DTARVO_JAVA=ON -DTARVO_TESTS=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build build-asan
