import { readFileSync } from "node:fs";
import { crc32, deflateSync } from "node:zlib";
import { repository } from "./system";

/** A document with one of everything. It shows the image "pics/a b.png". */
export const TOUR = readFileSync(`${repository}e2e/fixtures/tour.md`, "utf8");

export function paragraphs(count: number, word = "Paragraph"): string {
  return Array.from({ length: count }, (_, index) => `${word} ${index}.\n\n`).join("");
}

/** Sections with the ids section-0, section-1 and so on, each taller than the window. */
export function sections(count: number): string {
  return Array.from(
    { length: count },
    (_, index) => `## Section ${index}\n\n${paragraphs(15)}`,
  ).join("");
}

export function fence(language: string, code: string): string {
  return `\`\`\`${language}\n${code}\n\`\`\`\n\n`;
}

function pngChunk(type: string, data: Buffer): Buffer {
  const chunk = Buffer.concat([Buffer.alloc(4), Buffer.from(type), data, Buffer.alloc(4)]);
  chunk.writeUInt32BE(data.length);
  chunk.writeUInt32BE(crc32(chunk.subarray(4, -4)), chunk.length - 4);
  return chunk;
}

/** An image of one colour. */
export function png(width: number, height: number, colour = [29, 92, 99]): Buffer {
  const header = Buffer.from([0, 0, 0, 0, 0, 0, 0, 0, 8, 2, 0, 0, 0]);
  header.writeUInt32BE(width);
  header.writeUInt32BE(height, 4);
  const row = Buffer.concat([Buffer.alloc(1), Buffer.alloc(width * 3, Buffer.from(colour))]);
  return Buffer.concat([
    Buffer.from("89504e470d0a1a0a", "hex"),
    pngChunk("IHDR", header),
    pngChunk("IDAT", deflateSync(Buffer.alloc(row.length * height, row))),
    pngChunk("IEND", Buffer.alloc(0)),
  ]);
}
