#version 150

uniform sampler2D tex;
in vec2 texCoord;
out vec4 fragColor;

void main()
{
    fragColor = texture(tex, texCoord);
}
