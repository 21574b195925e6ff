import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { siteConfig } from './tools/site-config.ts';
import { iconFont } from './tools/vite-icon-font.ts';

// The site (production or the local realm simulator) is chosen at build time, exactly as the
// host's CMake option chooses it, so that page and host always name the same servers.
const site = siteConfig(process.env.TALVANE_SITE);

export default defineConfig({
  root: 'content',
  base: './',
  publicDir: 'public',
  plugins: [react(), iconFont()],
  define: {
    __TALVANE_SITE__: JSON.stringify(site),
  },
  build: {
    outDir: '../build/client',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    // The start-up script holds only what the first frame runs; each dynamic import (the dialog
    // layer and the component kit, the chat's Markdown parser, the device fingerprint) is a file
    // of its own, fetched when first asked. A single bundle made the web view parse a megabyte
    // of script before the first frame could start, about a hundred milliseconds measured in
    // WebKitGTK here. Every file is compiled into the host's table and served from our own
    // origin, which the content-security policy's 'self' already admits.
    modulePreload: { polyfill: false },
  },
  server: { fs: { allow: ['..'] } },
  test: {
    projects: [
      {
        extends: true,
        test: {
          name: 'client',
          root: '.',
          environment: 'happy-dom',
          include: ['client/**/*.test.{ts,tsx}'],
          setupFiles: ['client/state/test-setup.ts'],
        },
      },
      {
        extends: true,
        test: {
          name: 'realm-sim',
          root: '.',
          environment: 'node',
          include: ['realm-sim/**/*.test.ts', 'tools/**/*.test.ts'],
          testTimeout: 60000,
        },
      },
    ],
  },
});
