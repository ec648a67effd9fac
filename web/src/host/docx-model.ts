// The document model from which the host writes a Word file.

export interface TextRun {
  type: "text";
  text: string;
  bold?: true;
  italic?: true;
  code?: true;
  /** An index into `Payload.hyperlinks`. */
  link?: number;
}

/** `id` is an index into `Payload.images`. */
export type Run = TextRun | { type: "image"; id: number; alt: string } | { type: "break" };

export interface ListItem {
  runs: Run[];
  sublist?: Sublist;
}

export interface Sublist {
  ordered: boolean;
  items: ListItem[];
}

export type Block =
  | { type: "heading"; level: number; runs: Run[] }
  | { type: "paragraph" | "blockquote"; runs: Run[] }
  | ({ type: "list" } & Sublist)
  | { type: "code"; lang: string; text: string }
  | { type: "table"; headers: Run[][]; rows: Run[][][] }
  | { type: "hr" };

export interface Image {
  bytes: number[];
  ext: string;
  pxWidth: number;
  pxHeight: number;
}

export interface Payload {
  blocks: Block[];
  hyperlinks: string[];
  images: Image[];
  suggestedName: string;
}
