# The two commands a newcomer needs are `make run` and `make test`; the rest are their steps.
SHELL := /bin/bash
BUILD := build
SITE ?= development
JOBS ?= $(shell nproc)

CLIENT_SOURCES := $(shell find client content tools/site-config.ts vite.config.ts package.json -type f 2>/dev/null)
HOST_SOURCES := $(shell find host -type f 2>/dev/null)

.PHONY: all deps build client host run test bench clean install deb release

all: build

deps:
	@bash tools/install-deps.sh

# The client: one script bundle and one style sheet, then the compressed asset table.
$(BUILD)/client/index.html: $(CLIENT_SOURCES) | deps
	TALVANE_SITE=$(SITE) npx vite build --logLevel warn

$(BUILD)/generated/asset_table.cpp: $(BUILD)/client/index.html tools/embed-assets.ts
	npx tsx tools/embed-assets.ts $(BUILD)/client $@
	@touch $@

client: $(BUILD)/generated/asset_table.cpp

$(BUILD)/host/CMakeCache.txt: host/CMakeLists.txt | deps
	cmake -S host -B $(BUILD)/host -DTALVANE_SITE=$(SITE) -DTALVANE_ASSET_TABLE=$(CURDIR)/$(BUILD)/generated/asset_table.cpp $(if $(UPDATE_KEY),-DTALVANE_UPDATE_KEY=$(UPDATE_KEY)) >/dev/null

# HOST_TARGETS narrows the host build (`make run` needs only the app, not the tests and fuzzers).
host: client $(BUILD)/host/CMakeCache.txt
	env -u MAKEFLAGS -u MAKELEVEL cmake --build $(BUILD)/host -j $(JOBS) $(if $(HOST_TARGETS),--target $(HOST_TARGETS)) 2>&1 | grep -v -E "^(gmake|make)\[[0-9]+\]: (Entering|Leaving) directory" ; test $${PIPESTATUS[0]} -eq 0

build: deps host

# Starts the local demo realm and opens the app on it (under Xvfb when there is no display).
# Builds only what it runs: the app, not the host's test programs and fuzzers.
run: deps
	@$(MAKE) --no-print-directory host HOST_TARGETS=talvane
	@bash tools/run-demo.sh

# Every suite: host unit tests, client and simulator unit tests, browser and real-app tests.
test: build
	@bash tools/test-all.sh

bench: build
	@bash tools/bench-all.sh

# Installs as a desktop application (executable, launcher, icons, AppStream description).
# PREFIX=/usr/local for everyone (as root); DESTDIR stages the tree for a package.
PREFIX ?= $(HOME)/.local
install:
	@$(MAKE) --no-print-directory host HOST_TARGETS=talvane
	bash tools/install-desktop.sh $(BUILD)/host/talvane "$$($(BUILD)/host/talvane --version)" "$(PREFIX)" "$(DESTDIR)"

deb:
	@$(MAKE) --no-print-directory host HOST_TARGETS=talvane
	bash tools/make-deb.sh $(BUILD)/host/talvane "$$($(BUILD)/host/talvane --version)" $(BUILD)/deb

# The update package, its signature and latest.json for the web site, signed with RELEASE_KEY
# (a secret key from tools/update-keygen.sh). A production build also needs UPDATE_KEY, the
# matching public key setting, or it refuses to build.
RELEASE_ORIGIN ?= $(if $(filter production,$(SITE)),https://talvane5.net,http://127.0.0.1:8043)
release:
	@test -n "$(RELEASE_KEY)" || { echo "give the signing key: make release RELEASE_KEY=<secret key file>"; exit 1; }
	@$(MAKE) --no-print-directory host HOST_TARGETS=talvane
	bash tools/release.sh $(BUILD)/host/talvane "$$($(BUILD)/host/talvane --version)" "$(RELEASE_KEY)" "$(RELEASE_ORIGIN)" $(BUILD)/release

clean:
	rm -rf $(BUILD)
