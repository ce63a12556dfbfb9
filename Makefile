# A thin wrapper over the CMake presets: `make run` starts the editor, `make test` runs every test,
# `make bench` measures, `make install` and `make package` put the programs on a system.
# PRESET=ci builds as CI does, with warnings as errors (CMakePresets.json); a CI that sets $CI gets
# it unless a preset is named.
PRESET ?= $(if $(CI),ci,default)
PREFIX ?= /usr/local
BUILD_DIR := build/$(PRESET)
EDITOR := $(BUILD_DIR)/ui/vexilon-stats-editor
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps configure build run test test-trixie bench install uninstall package test-package \
	clean windows test-windows web test-web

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
# A page that make web built before is brought up to date first, so its test never drives a stale
# page.
test: build
	@if [ -f $(WEB_DIR)/cmake/build.ninja ] && command -v emcmake >/dev/null; then \
		$(WEB_ENV) cmake --build $(WEB_DIR)/cmake >/dev/null || exit 1; \
	fi
	@status=0; \
	ctest --test-dir $(BUILD_DIR) --progress --output-on-failure --parallel $(JOBS) \
		--output-junit test-results.xml || status=$$?; \
	scripts/skip-reasons $(BUILD_DIR)/test-results.xml; \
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

# The .deb lands in the build folder: $(BUILD_DIR)/vexilon-stats-editor_VERSION_ARCH.deb. CPack
# gives the .deb's parts the modes of the files it made them in, so the umask is Debian's own.
package: build
	@cd $(BUILD_DIR) && umask 022 && cpack -G DEB

# The .deb as Debian checks a package: the same bytes from a clone in another folder, lintian and
# hardening-check (scripts/test-package).
test-package: package
	@scripts/test-package $(PRESET)

# Every benchmark; the paired ones end their line with the ratio of the action to the machine's
# limit for the same work.
bench: build
	@for program in $(BUILD_DIR)/bench/vexilon_bench_*; do $$program || exit 1; done
	@if [ -f $(WEB_DIR)/site/core.wasm ] && [ -d web/test/node_modules ] && \
		command -v chromium >/dev/null; then \
		node web/test/bench.mjs $(WEB_DIR); \
	else \
		echo "web: not measured; make test-web builds the page and what measures it"; \
	fi

# Both programs for 64-bit Windows and build/windows/vexilon-stats-editor-VERSION-windows-x64.zip,
# cross-built with mingw against a Qt that the first run builds into ~/.cache. test-windows runs
# their tests under wine, the tool's beside the Linux build's. Beside PRESET=ci the Windows build
# is ci-windows, in build/ci-windows.
WINDOWS_PRESET := $(if $(filter ci,$(PRESET)),ci-windows,windows)
windows:
	@scripts/build-windows $(WINDOWS_PRESET)

test-windows: build windows
	@scripts/test-windows $(WINDOWS_PRESET) $(PRESET)

# The page in the browser, the core built for WebAssembly with emscripten: build/web/site/ for a
# static host, build/web/file/vexilon-stats-editor.html for a file:// URL. Emscripten's tools
# run under node and look for Debian's node modules, which a node from elsewhere does not search.
WEB_DIR := build/web
WEB_ENV := NODE_PATH=/usr/share/nodejs
web:
	@scripts/install-deps --web
	@$(WEB_ENV) emcmake cmake -S web -B $(WEB_DIR)/cmake -G Ninja \
		-DVEXILON_WERROR=$(if $(filter ci%,$(PRESET)),ON,OFF) >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_DIR)/cmake
	@echo "The page is built. Open $(abspath $(WEB_DIR))/file/vexilon-stats-editor.html in a browser,"
	@echo "or serve $(abspath $(WEB_DIR))/site/ from any static host, e.g.:"
	@echo "    python3 -m http.server --bind 127.0.0.1 --directory $(WEB_DIR)/site 8000"
	@echo "and open http://127.0.0.1:8000/"

# The page in Debian's chromium, driven by puppeteer-core (web/test, pinned by its lock file),
# its files compared with the tool's of $(BUILD_DIR).
test-web: web build
	@cd web/test && npm ci --no-audit --no-fund --loglevel=error
	@ctest --test-dir $(BUILD_DIR) -L web --output-on-failure

clean:
	@rm -rf build
