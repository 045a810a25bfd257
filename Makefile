# Thin wrapper around CMake: the commands of README.md.
JOBS  ?= $(shell nproc)
JAVA_HOME ?= $(firstword $(wildcard /usr/lib/jvm/java-17-openjdk-amd64 /usr/lib/jvm/java-17-openjdk))
export JAVA_HOME

.PHONY: all build test test-native test-asan clean

all: build

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS)

# Every test: the native and Java tests on the release build, then the native
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
test: test-native test-asan

test-native: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-asan:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_SANITIZE=ON -DTARVO_JAVA=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build build-asan
