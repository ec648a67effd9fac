import { expect, test } from "vitest";
import { fileName, parentFolderOf } from "../src/base/file-name";
import { findCaseless } from "../src/base/text";
import { friendlyErrorMessage } from "../src/render/errors";
import { classifyLink, plainTarget } from "../src/render/links";
import { imageExtension } from "../src/ui/export/docx/images";
import { suggestedName } from "../src/ui/export/names";
import { svgSuggestedName } from "../src/ui/reading/diagram/svg-file";
import { classifyDiffLine } from "../src/ui/review/diff-lines";
import { fuzzyScore } from "../src/ui/workspace/fuzzy";
import { searchStatus } from "../src/ui/workspace/search-status";

test.each([
  ["", "empty"],
  ["HTTP:example", "external"],
  ["https://host/a.md", "external"],
  ["#a.md", "anchor"],
  ["Notes.MD#setup", "internal"],
  ["a/b.md?x=1", "internal"],
  ["//host/a.md", "unsupported"],
  ["C:/docs/a.md", "unsupported"],
  ["notes.markdown", "asset"],
])("classifies the link %j as %s", (href, expected) => expect(classifyLink(href)).toBe(expected));

// A byte that isn't UTF-8 is named the way the host names it in a path, so the link finds it.
test.each([
  ["caf%C3%A9.md?x#y", "café.md"],
  ["caf%E9.md", "caf\uFFFD\uFE0E\uFE09.md"],
  ["bad%ff%FE.md", "bad\uFFFD\uFE0F\uFE0F\uFFFD\uFE0F\uFE0E.md"],
  ["%E9%zz 100%", "\uFFFD\uFE0E\uFE09%zz 100%"],
  ["%ED%A0%80é", "\uFFFD\uFE0E\uFE0D\uFFFD\uFE0A\uFE00\uFFFD\uFE08\uFE00é"],
  ["100%", "100%"],
])("takes the link %j to the file %j", (target, path) => expect(plainTarget(target)).toBe(path));

test.each([
  [null, "Something went wrong."],
  [
    "Blocked unsupported URL scheme: x",
    "This link uses an unsupported protocol and was blocked for safety.",
  ],
  [
    "Could not read file 'a': stream did not contain valid UTF-8",
    "This file isn't UTF-8 text — Ondrel can't display it.",
  ],
  ["Could not write file 'a': Permission denied (os error 13)", "Access denied."],
  ["Could not resolve path 'a': Not a directory (os error 20)", "File not found."],
  ["Could not read file 'a': not a regular file", "Couldn't read this file."],
  [
    "Could not read file 'a (1).md': too large to show (3.0 GB; the limit is 50 MB)",
    "This file is too large to show (3.0 GB; the limit is 50 MB).",
  ],
  ["Could not write file 'a': Full (os error 28)", "Could not write file 'a': Full (os error 28)"],
])("words the error %j as %j", (error, message) =>
  expect(friendlyErrorMessage(error)).toBe(message),
);

test.each([
  ["/docs/a\\b.md", "/docs", "a\\b.md"],
  ["/a.md", "/", "a.md"],
  ["C:\\a.md", "C:\\", "a.md"],
  ["a.md", "", "a.md"],
  ["/d\uFFFD\uFE0F\uFE0F/caf\uFFFD\uFE0E\uFE09.md", "/d\uFFFD\uFE0F\uFE0F", "caf\uFFFD.md"],
])("parts %j into %j and %j", (path, folder, name) => {
  expect([parentFolderOf(path), fileName(path)]).toEqual([folder, name]);
});

test.each([
  ["/d/Plan.draft.MARKDOWN", "Plan.draft.pdf", "Plan.draft-diagram.svg"],
  ["/d/a.txt", "a.txt.pdf", "a-diagram.svg"],
  ["/d/.md", "document.pdf", ".md-diagram.svg"],
  ["<stdin>", "stdin-document.pdf", "diagram-diagram.svg"],
])("offers to save %j as %j and %j", (path, pdf, svg) => {
  expect([suggestedName(path, "pdf"), svgSuggestedName(path)]).toEqual([pdf, svg]);
});

test.each([
  ["pics/Photo.JPG?x=1", "jpeg"],
  ["data:image/webp;base64,", "webp"],
  ["data:image/svg+xml,", "svg"],
  ["logo.bmp", "png"],
])("embeds %j as %s", (source, extension) => expect(imageExtension(source)).toBe(extension));

test.each([
  ["The THE", "the", ["The", "THE"]],
  ["aaa", "aa", ["aa"]],
  ["İİİ Cat 😀 cat", "cat", ["Cat", "cat"]],
  ["aİb", "İ", ["İ"]],
])("finds in %j the query %j", (text, query, found) => {
  expect(findCaseless(text, query).map((span) => text.slice(...span))).toEqual(found);
});

test.each([
  ["rd", "readme.md", 10, "rd"],
  ["rd", "my-readme.md", 6, "rd"],
  ["RE", "Readme.md", 13, "Re"],
  ["no", "İİ notes.md", 9, "no"],
  ["dr", "readme.md", undefined, undefined],
])("scores %j against %j as %s", (query, name, score, marked) => {
  const match = fuzzyScore(query, name);
  expect(match?.score).toBe(score);
  expect(match?.matches.map((span) => name.slice(...span)).join("")).toBe(marked);
});

test.each([
  [["a"], false, 0, "1 match · 1 file"],
  [["a", "a", "b"], true, 2, "3 matches · 2 files · capped at 200 · 2 files skipped (too large)"],
  [[], false, 1, "0 matches · 1 file skipped (too large)"],
])("sums up matches in %j", (paths, truncated, filesSkippedTooLarge, status) => {
  const matches = paths.map((path) => ({ path, relative: path, lineNumber: 1, preview: "" }));
  expect(searchStatus({ matches, truncated, filesSkippedTooLarge, filesScanned: 9 })).toBe(status);
});

test.each([
  ["index 1..2", "diff-meta"],
  [" index ", "diff-ctx"],
  ["--- a/x", "diff-file"],
  ["-- x", "diff-del"],
])("colours the diff line %j as %s", (line, kind) => expect(classifyDiffLine(line)).toBe(kind));
