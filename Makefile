WERROR = OFF
CONFIGURE = cmake -S . --log-level=WARNING -DCMAKE_BUILD_TYPE=Release \
	-DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR)
CTEST = ctest --output-on-failure --no-tests=error
MAKEFLAGS += --no-print-directory

.PHONY: native run windows test test-native test-windows
# Only one apt-get can run at a time.
.NOTPARALLEL:

native:
	scripts/install-packages cmake g++
	$(CONFIGURE) -B build/native
	cmake --build build/native --target array-total

run: native
	build/native/array-total

windows:
	scripts/install-packages cmake g++-mingw-w64-i686-win32
	$(CONFIGURE) -B build/windows --toolchain cmake/mingw-i686.cmake
	cmake --build build/windows --target array-total

test: test-native test-windows

test-native: native
	scripts/install-packages doctest-dev strace
	cmake --build build/native --parallel
	$(CTEST) --test-dir build/native

test-windows: windows
	scripts/install-packages doctest-dev cpio qemu-system-x86
	cmake --build build/windows --parallel
	$(CTEST) --test-dir build/windows
