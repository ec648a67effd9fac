import { type ChildProcess, execFile } from "node:child_process";
import { once } from "node:events";
import { readdirSync, readFileSync } from "node:fs";
import { type AddressInfo, createServer } from "node:net";
import { setTimeout as pause } from "node:timers/promises";
import { fileURLToPath } from "node:url";

export const repository = fileURLToPath(new URL("../..", import.meta.url));
export const built = (program: string) => `${repository}build/bin/${program}`;

/** Polls until the condition gives something truthy, and returns that. */
export async function until<Value>(
  what: string,
  condition: () => Value | false | undefined | Promise<Value | false | undefined>,
  intervalMs = 10,
) {
  let cause: unknown;
  for (const deadline = Date.now() + 60_000; Date.now() < deadline; await pause(intervalMs)) {
    try {
      const value = await condition();
      if (value) return value;
    } catch (error) {
      cause = error;
    }
  }
  throw new Error(`Gave up waiting for ${what}`, { cause });
}

export interface RunOptions {
  env?: NodeJS.ProcessEnv;
  cwd?: string;
  input?: string | Buffer;
}

/** Runs a program to its end, whatever its exit code. */
export function run(program: string, args: string[], { input, ...options }: RunOptions = {}) {
  return new Promise<{ code: number | null; stdout: string; stderr: string }>((resolve) => {
    const child = execFile(program, args, { ...options, maxBuffer: 1 << 28 }, (_, stdout, stderr) =>
      resolve({ code: child.exitCode, stdout, stderr }),
    );
    // The program need not read its input.
    child.stdin?.on("error", () => {}).end(input);
  });
}

/** The output of a program that has to succeed. */
export async function output(program: string, args: string[], options?: RunOptions) {
  const { code, stdout, stderr } = await run(program, args, options);
  if (code !== 0) throw new Error(`${program} ${args.join(" ")} ended with ${code}: ${stderr}`);
  return stdout;
}

export async function firstLine(child: ChildProcess): Promise<string> {
  if (!child.stdout) throw new Error("The process has no output");
  const [data] = await once(child.stdout, "data");
  return String(data).trim();
}

/** A free port on a loopback address that no other test process uses. */
export async function freeAddress(): Promise<{ host: string; port: number }> {
  const host = `127.${1 + (process.pid >> 16)}.${(process.pid >> 8) & 255}.${process.pid & 255}`;
  const server = createServer().listen(0, host);
  await once(server, "listening");
  const { port } = server.address() as AddressInfo;
  await once(server.close(), "close");
  return { host, port };
}

interface Process {
  pid: number;
  parent: number;
  session: number;
  command: string;
  environment: string;
}

export function livingProcesses(): Process[] {
  return readdirSync("/proc").flatMap((name) => {
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      // The name in parentheses may hold anything, so the fields are counted from its end.
      const [, parent, , session] = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      return {
        pid: Number(name),
        parent: Number(parent),
        session: Number(session),
        command: readFileSync(`/proc/${name}/cmdline`, "utf8").replaceAll("\0", " "),
        environment: readFileSync(`/proc/${name}/environ`, "utf8"),
      };
    } catch {
      return [];
    }
  });
}

/**
 * The processes that have the text in their environment or, having wiped that, their title, that
 * belong to one of the sessions, or that descend from any of those: a browser's helpers may wipe
 * both environment and title, and outlive their parent.
 */
export function processesWith(
  text: string,
  sessions: ReadonlySet<number>,
  all = livingProcesses(),
) {
  const found = new Set<number>();
  for (const { pid, session, command, environment } of all)
    if (sessions.has(session) || (command + environment).includes(text)) found.add(pid);
  for (let size = 0; size !== found.size; ) {
    size = found.size;
    for (const { pid, parent } of all) if (found.has(parent)) found.add(pid);
  }
  return all.flatMap(({ pid, command }) => (found.has(pid) ? { pid, command } : []));
}

export function kill(pid: number, signal: NodeJS.Signals = "SIGKILL"): void {
  try {
    process.kill(pid, signal);
  } catch {
    // It has ended by itself.
  }
}
