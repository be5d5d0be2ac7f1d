// The code blocks of the guide (docs/javascript.md), for the tests that run them: each
// fenced block in order, {lang, body, output, file}, where output is the body of a `text`
// block that follows it at once, what running the block prints or shows, and file the
// name of the project file the block is when its first line is `// file: NAME` (a
// worker, a bundler's configuration: the tests that need them write them). The guide
// writes the default caller code, 731915; withCode puts the build's own in its place.
export function guideBlocks(markdown) {
  const blocks = [];
  for (const m of markdown.matchAll(/^```(\w*)\n([\s\S]*?)^```\n/gm)) {
    const block = { lang: m[1], body: m[2], end: m.index + m[0].length,
      file: m[2].match(/^\/\/ file: (\S+)\n/)?.[1] };
    const previous = blocks.at(-1);
    if (block.lang === 'text' && previous && previous.output === undefined &&
        markdown.slice(previous.end, m.index).trim().endsWith(':')) {
      previous.output = block.body;
    } else {
      blocks.push(block);
    }
  }
  return blocks;
}

export const withCode = (text, code) => text.replace(/\b731915\b/g, String(code));

// The guide's one html block and what it shows.
export function guidePage(markdown, code) {
  const pages = guideBlocks(markdown).filter((b) => b.lang === 'html');
  if (pages.length !== 1) throw new Error(`the guide has ${pages.length} html blocks, not one`);
  return { html: withCode(pages[0].body, code), shows: (pages[0].output ?? '').trim() };
}

// The guide's project files by name (the blocks that begin `// file: NAME`), with the
// build's caller code; a name the guide has no block for is an error.
export function guideFiles(markdown, code) {
  const files = new Map(guideBlocks(markdown).filter((b) => b.file).map((b) => [b.file, b.body]));
  return (name) => {
    if (!files.has(name)) throw new Error(`the guide has no block that begins "// file: ${name}"`);
    return withCode(files.get(name), code);
  };
}
