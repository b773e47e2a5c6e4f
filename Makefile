# The two entry points of the README: `make run` and `make test`; `make package`
# builds the Debian package build/zelvaran_<version>_<arch>.deb.
BUILD ?= build
TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: deps build run test package bench asan tsan clean

deps:
	@tools/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(TYPE)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	tools/run-reader.sh $(BUILD)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Only what the package holds is built; dpkg-shlibdeps computes its library
# dependencies.
package: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target zelvaran_installed_parts -j $(JOBS)
	cd $(BUILD) && cpack -G DEB
	@ls -l $(BUILD)/zelvaran_*.deb

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DZELVARAN_BUILD_BENCH=ON -DZELVARAN_BUILD_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS)

asan: deps
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DZELVARAN_SANITIZE=ON
	cmake --build $(BUILD)-asan -j $(JOBS)
	ctest --test-dir $(BUILD)-asan --output-on-failure -j $(JOBS) -E 'WindowTest|WindowManager'
	# The browser engine frees some objects with a mismatched size and keeps
	# others to the end; the window tests (also those under a window manager)
	# run with those two checks eased.
	ASAN_OPTIONS=new_delete_type_mismatch=0 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan-webengine.supp \
	  ctest --test-dir $(BUILD)-asan --output-on-failure -j $(JOBS) -R 'WindowTest|WindowManager'

# The threads of the core (the search index is built beside the reader on the
# same catalogue connection) under ThreadSanitizer: every test but the
# windows', whose browser engine is not built for it. A race fails its test;
# the tests' deliberately crashing reading programs die by their signal.
tsan: deps
	cmake -S . -B $(BUILD)-tsan -DCMAKE_BUILD_TYPE=Debug -DZELVARAN_TSAN=ON -DZELVARAN_BUILD_APP=OFF
	cmake --build $(BUILD)-tsan -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:handle_segv=0 \
	  ctest --test-dir $(BUILD)-tsan --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-tsan
