/* pch.h: the system headers most test files include, precompiled once per
   test program (tests/CMakeLists.txt) instead of parsed by every file.
   System headers only: a project header here would rebuild the
   precompiled header, and every test file, whenever it changed.  Each test
   file still includes what it uses, so it compiles without this too. */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
