// Builds the page of PROJECT (index.html and main.js, importing 'orv') into PROJECT/dist
// with BUNDLER, each with its defaults for a browser build, and a configuration file only
// where the project has one (the guide's, for a bundler that cannot do without).
// The bundlers are those that bundlers/package-lock.json pins, in ROOT/node_modules.
// usage: node bundle.mjs BUNDLER PROJECT ROOT   (from PROJECT as the working folder)
import { copyFileSync, existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [bundler, project, root] = process.argv.slice(2);
const dist = path.join(project, 'dist');
const load = (file) => import(pathToFileURL(path.join(root, 'node_modules', file)).href);
// A package's main file as require() finds it from ROOT (esbuild, webpack and rollup).
const resolve = (name) => createRequire(path.join(root, 'package.json')).resolve(name);

const builds = {
  async esbuild() {
    const esbuild = await import(pathToFileURL(resolve('esbuild')).href);
    // esbuild's default format for a browser bundle is an iife: no top-level await.
    await esbuild.build({ absWorkingDir: project, entryPoints: ['main.js'], bundle: true,
      outdir: 'dist', logLevel: 'warning' });
    copyFileSync(path.join(project, 'index.html'), path.join(dist, 'index.html'));
  },
  async webpack() {
    const { default: webpack } = await import(pathToFileURL(resolve('webpack')).href);
    const stats = await new Promise((done, fail) => webpack({ mode: 'production', context: project,
      entry: './main.js', output: { path: dist } }, (error, result) => (error ? fail(error) : done(result))));
    if (stats.hasErrors()) throw new Error(stats.toString({ all: false, errors: true }));
    copyFileSync(path.join(project, 'index.html'), path.join(dist, 'index.html'));
  },
  async rollup() {
    const { rollup } = await import(pathToFileURL(resolve('rollup')).href);
    const { default: config } = await import(pathToFileURL(path.join(project, 'rollup.config.mjs')).href);
    const bundle = await rollup(config);  // its paths are the project's (the working folder)
    await bundle.write(config.output);
    copyFileSync(path.join(project, 'index.html'), path.join(dist, 'index.html'));
  },
  async vite5() {
    const { build } = await load('vite5/dist/node/index.js');
    await build({ root: project, logLevel: 'warn' });
  },
  async vite() {
    const { build } = await load('vite/dist/node/index.js');
    await build({ root: project, logLevel: 'warn' });
  },
};
if (!builds[bundler] || !existsSync(project)) {
  console.error(`usage: node bundle.mjs ${Object.keys(builds).join('|')} PROJECT ROOT`);
  process.exit(2);
}
await builds[bundler]();
