# A thin wrapper over the CMake presets: `make run` starts the editor, `make test` runs every test,
# `make bench` measures, `make install` and `make package` put the programs on a system.
# PRESET=ci builds as CI does, with warnings as errors (CMakePresets.json); a CI that sets $CI gets
# it unless a preset is named.
PRESET ?= $(if $(CI),ci,default)
PREFIX ?= /usr/local
BUILD_DIR := build/$(PRESET)
EDITOR := $(BUILD_DIR)/ui/vexilon-stats-editor
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps configure build run test test-trixie bench install uninstall package clean windows \
	test-windows

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run: build
	@if [ ! -x $(EDITOR) ]; then \
		echo "The editor's window is not built yet; the core built fine."; \
	elif [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
		echo "No display to open the window on; use the command-line tool: $(BUILD_DIR)/cli/vexilon-stats --help"; \
	else \
		$(EDITOR); \
	fi

# One progress line, the summary, every failing test in full, and why each skipped test skipped.
test: build
	@status=0; \
	ctest --test-dir $(BUILD_DIR) --progress --output-on-failure --parallel $(JOBS) || status=$$?; \
	scripts/skip-reasons $(BUILD_DIR)/Testing/Temporary/LastTest.log; \
	exit $$status

# The whole suite once more in a bare Debian 13, from `apt-get install git make` on, as root there:
# `make test PRESET=$(PRESET)`.
test-trixie:
	@scripts/test-trixie $(PRESET)

# Builds as the user; only a copy into or out of a PREFIX the user cannot write asks for sudo, so
# that the build folder never gets files that belong to root. The programs go in stripped, and
# INSTALLED lists every file that an install put in, for `make uninstall` to take out again.
INSTALLED := $(BUILD_DIR)/installed_files.txt
as_needed = target="$(DESTDIR)$(PREFIX)"; \
	while [ ! -e "$$target" ]; do target=$$(dirname "$$target"); done; \
	if [ -w "$$target" ]; then as_needed=; else as_needed="sudo env DESTDIR=$(DESTDIR)"; fi
install: build
	@$(as_needed); \
	$$as_needed cmake --install $(BUILD_DIR) --prefix $(PREFIX) --strip && \
	sort -u -o $(INSTALLED) $(BUILD_DIR)/install_manifest.txt $$([ -f $(INSTALLED) ] && echo $(INSTALLED))

uninstall:
	@[ -f $(INSTALLED) ] || { echo "Nothing to uninstall: no make install from $(BUILD_DIR)."; exit 0; }; \
	as_needed=; \
	while read -r file; do [ -w "$$(dirname "$$file")" ] || as_needed=sudo; done < $(INSTALLED); \
	tr '\n' '\0' < $(INSTALLED) | $$as_needed xargs -0 rm -f -- && rm -f $(INSTALLED)

# The .deb lands in the build folder: $(BUILD_DIR)/vexilon-stats-editor_VERSION_ARCH.deb.
package: build
	@cd $(BUILD_DIR) && cpack -G DEB

# Every benchmark; the paired ones end their line with the ratio of the action to the machine's
# limit for the same work.
bench: build
	@for program in $(BUILD_DIR)/bench/vexilon_bench_*; do $$program || exit 1; done

# Both programs for 64-bit Windows and build/windows/vexilon-stats-editor-VERSION-windows-x64.zip,
# cross-built with mingw against a Qt that the first run builds into ~/.cache. test-windows runs
# their tests under wine, the tool's beside the Linux build's. Beside PRESET=ci the Windows build
# is ci-windows, in build/ci-windows.
WINDOWS_PRESET := $(if $(filter ci,$(PRESET)),ci-windows,windows)
windows:
	@scripts/build-windows $(WINDOWS_PRESET)

test-windows: build windows
	@scripts/test-windows $(WINDOWS_PRESET) $(PRESET)

clean:
	@rm -rf build
