# The one entry point. `make test` is what CI runs.
JOBS    ?= $(shell nproc)
ASAN    := build/asan
RELEASE := build/release
FUZZDIR := build/fuzz
FUZZ_SECONDS ?= 60

PREFIX  ?= /usr/local

.PHONY: all deps test release bench fuzz print view install format clean

all: test

deps:
	@scripts/install-deps

# Sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer) and every test.
# Line tables only, compressed, are enough for the sanitizers' reports. The
# test programs are built, run and removed one at a time (KEEP=1 keeps them),
# so the build fits on a machine with little free disk.
test: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_SANITIZE=ON \
	      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -gz" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -gz"
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  scripts/run-tests $(ASAN) $(JOBS)

release: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DORVANE_BENCH=ON
	cmake --build $(RELEASE) -j$(JOBS)

bench: release
	@set -e; for b in $(RELEASE)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# libFuzzer targets, built with clang; each runs FUZZ_SECONDS seconds, and a
# failing one does not keep the others from running.
fuzz:
	@scripts/install-deps --fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZDIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DORVANE_FUZZ=ON -DORVANE_TESTS=OFF
	cmake --build $(FUZZDIR) -j$(JOBS)
	scripts/run-fuzzers $(FUZZDIR)/fuzz $(FUZZDIR)/corpus $(FUZZ_SECONDS) fuzz/seeds

HOST := $(RELEASE)/src/host/orvane

# `make print FILE=...` prints on the default printer (the "PDF file" printer,
# which writes <title>.pdf into the current folder, on a machine without
# printers); `make view FILE=...` opens the print preview.
print view: release
	@test -n "$(FILE)" || { echo "usage: make $@ FILE=path.html"; exit 2; }
	$(HOST) $@ "$(FILE)"

# The library, orvane.h, orvane.pc and the host program under PREFIX.
install: release
	cmake --install $(RELEASE) --prefix "$(PREFIX)"

format:
	find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
