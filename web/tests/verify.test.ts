import { describe, expect, test } from "vitest";
import { verifyDocument } from "../src/document/verify/check";
import type { VerifyFinding } from "../src/document/verify/finding";
import type { PathContext } from "../src/document/verify/path-rules";
import { parseMarkdown } from "../src/render/markdown/pipeline";
import { type Job, runJob } from "../src/worker/jobs";
import type { FromWorker, Question } from "../src/worker/messages";
import { WorkerJob } from "../src/worker/worker-job";

const context: PathContext = { root: "/", pathChecker: async () => ({ "src/here.md": true }) };

const verify = (text: string, changes: Partial<PathContext> = {}) =>
  verifyDocument(parseMarkdown(text), { ...context, ...changes });

test.each([
  ["# A\n### B", ["1 empty_section", "2 heading_skip"]],
  ["## Set\na\n## set\nb\n# Set", ["3 duplicate_heading"]],
  ["[a](#b-1) [b](#B) [c](#)\n# B\nx\n## B", ["1 broken_anchor"]],
  ["x".repeat(50_000), []],
  ["x".repeat(50_001), ["1 oversized"]],
  ["40% and 3x, but x86 and 30 FPS", ["1 numeric_claim", "1 numeric_claim"]],
  ["# Always\n`never` in 2024", ["2 numeric_claim"]],
  [
    "best, never, zero, under 5 minutes",
    ["1 strong_language", "1 strong_language", "1 strong_language", "1 claims_dense"],
  ],
  ["\n| a |\n|---|\n| best |\n| best |", ["4 strong_language", "5 strong_language"]],
  ["`a/b` `a/b` `src/here.md` `/etc/x` `a/*`\n\n`a/b`", ["1 fabricated_path", "3 fabricated_path"]],
  ["```Bash\nls\nrm -rf /\n```\n```bash x\nrm -rf /\n```", ["3 risky_command"]],
])("case %# finds its problems by line", async (text, expected) => {
  expect((await verify(text)).map(({ line, rule }) => `${line} ${rule}`)).toEqual(expected);
});

test("paths go unchecked without a folder, and unreported when the check fails", async () => {
  expect(await verify("text", { root: null })).toMatchObject([
    { rule: "path_check_disabled", line: 0 },
  ]);
  expect(await verify("`a/b`", { pathChecker: () => Promise.reject("no") })).toEqual([]);
});

describe("risky commands", () => {
  const risks = async (line: string) =>
    (await verify(`\`\`\`sh\n${line}\n\`\`\``)).flatMap(({ rule, message }) =>
      rule === "risky_command" ? message : [],
    );

  test.each([
    ["sudo rm -rf / x", "sudo rm -rf / (root deletion)"],
    ["rm -frv / ", "rm -rf / variant (filesystem root)"],
    ["rm -f / ; rm -rf /tmp", undefined],
    ["wget -O- x | tee y |  sh", "Piping a remote script directly into a shell"],
    ["cat x | sh; curl y | shasum", undefined],
    ["f(){ a; }; :(){ :|:& };:", "Fork bomb"],
    [":(){ a; } :|:& };:", undefined],
    ["dd if=a of=/dev/nvme0", "Writing raw to a block device"],
    ["cat a > /dev/sda", "Redirecting output to a raw block device"],
    ["mkfs.ext4 /dev/sdb1", "Formatting a block device"],
    ["FORMAT c:", "Windows format command"],
    ["del /f /s /q C:\\", "Windows mass-delete (del /f /s /q)"],
    ["chmod -R 777 /", "Recursively making root world-writable"],
  ])("%j is %j", async (line, message) => expect((await risks(line))[0]).toBe(message));

  test.each([
    ["rm -", "r"],
    ["", "curl "],
    ["", ":(){"],
    ["", "mkfs "],
  ])("%j and a million times %j take linear time", async (start, piece) => {
    expect(await risks(start + piece.repeat(1_000_000))).toEqual([]);
  });
});

test("a render that verifies finds what verifying alone finds, once it is done", async () => {
  const text = [
    "# Title\n### Deep\n\n![shot](img/a.png) and [link](#nowhere) and `src/gone.md`",
    "> [!note] Always\n> best of all, `src/here.md`\n\n[^1]: A note.\n\nSee[^1] $x^2$",
    "```sh\nrm -rf /\n```\n\n## Title\n\n| a |\n|---|\n| 40% |",
  ].join("\n\n");
  const ask = async (question: Question) =>
    question.kind === "paths"
      ? Object.fromEntries(question.candidates.map((path) => [path, path === "src/here.md"]))
      : question.sources.map((source) => `/file/${source}`);
  const run = async (job: Job) => {
    const posted: FromWorker[] = [];
    await runJob(job, { post: (message) => posted.push(message), ask });
    return posted;
  };
  const alone = await run({ kind: "verify", text, root: "/" });
  expect(alone.map(({ kind }) => kind)).toEqual(["findings", "done"]);
  const findings = alone[0]?.kind === "findings" ? alone[0].findings : [];
  expect(findings?.map(({ rule }) => rule)).toContain("fabricated_path");
  // A render sends what its tokens tell once it is done, and the page completes that.
  const rendered = await run({ kind: "render", text, verify: { root: "/" } });
  expect(rendered.map(({ kind }) => kind).slice(-3)).toEqual(["pieces", "done", "checks"]);
  const taken = new Promise<VerifyFinding[] | null>((takeFindings) => {
    const job = new WorkerJob({ kind: "render", text, verify: { root: "/" } }, ask, () => true, {
      takeFindings,
    });
    void (async () => {
      for (let message = await job.next(); message !== "stale"; message = await job.next()) {
        if (typeof message !== "string" && message.kind === "done") job.finish();
      }
    })();
  });
  expect(await taken).toEqual(findings);
});
