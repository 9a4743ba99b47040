# Formivex: the set-up commands are `make run` (the calculator), `make finder` (the Finder,
# FILE=... to open one) and `make test`; `make package` builds the Debian package
# formivex_<version>_amd64.deb.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Make's "Entering directory" lines tell a user nothing.
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build run finder test bench package clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@./scripts/build.sh $(BUILD_DIR) $(JOBS)

run: build
	@./scripts/run-formivex.sh $(BUILD_DIR)/bin/formivex

# The Formivex Finder; FILE=spectra.mgf opens a spectrum file (or peak list) in it.
finder: build
	@./scripts/run-formivex.sh $(BUILD_DIR)/bin/formivex --finder $(FILE)

# Qt warns on every start without a private runtime folder, which containers and CI often lack.
test: build
	@mkdir -p -m 700 $(BUILD_DIR)/xdg-runtime
	@cd $(BUILD_DIR) && XDG_RUNTIME_DIR="$${XDG_RUNTIME_DIR:-$(abspath $(BUILD_DIR))/xdg-runtime}" \
	  ctest --output-on-failure --progress --no-label-summary -j $(JOBS)

bench: build
	@./scripts/run-benchmarks.sh $(BUILD_DIR)/bin
	@./scripts/search-memory.sh $(BUILD_DIR)/bin
	@./scripts/spectra-timing.sh $(BUILD_DIR)/bin
	@./scripts/unknown-timing.sh $(BUILD_DIR)/bin
	@./scripts/run-timing.sh $(BUILD_DIR)/bin
	@./scripts/finder-memory.sh $(BUILD_DIR)/bin
	@python3 scripts/cli-timing.py --cli $(BUILD_DIR)/bin/formivex-cli
	@python3 scripts/evaluate-massbank.py --cli $(BUILD_DIR)/bin/formivex-cli --part test

package: build
	@./scripts/make-package.sh $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR)
